// A profile of config.toml whose stored key cannot be read (an "ENC:" value
// with no .key beside it) while other sources hold usable keys: the
// variables of the set, or the credentials file. The profile outranks the
// variables, so the command fails and says which value of which file cannot
// be read and how to store it again; it never falls back to the other keys
// and never drops the profile's other settings. In all three sets.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::unreadable_profile_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr std::chrono::seconds kUnreadableRunLimit{60};
constexpr const char* kUsableAccessKey = "AKUSABLE0123";
constexpr const char* kUsableSecret = "secret-usable";
// A sealed value in the stored form; the key that sealed it is gone.
constexpr const char* kSealedValue = "ENC:q83vEjRWeJASNFZ4kBI0VniQEjRWeJASNFZ4kBI0VniQEjRW";

// Where the usable keys of a case are.
enum class UsableKeys { Environment, CredentialsFile };

std::string program_of(Executable which) { return std::string(testkit::executable_name(which)); }

// config.toml of HOME with the profile "default": the service's region and
// an access key that cannot be read.
void write_unreadable_profile(const std::filesystem::path& home, const std::string& region) {
  std::filesystem::create_directories(home / ".zib");
  std::ofstream(home / ".zib" / "config.toml") << "[default]\nregion = \"" << region << "\"\naccess_key_id = \""
                                               << kSealedValue << "\"\n";
}

// credentials.toml of HOME with the usable keys in plain text, in the table
// every set reads.
void write_usable_credentials(const std::filesystem::path& home) {
  std::ofstream out(home / ".zib" / "credentials.toml");
  out << "schema_version = 1\n";
  for (const char* table : {"jov-zib", "zib", "kelmor"}) {
    out << "[default." << table << "]\naccess_key_id = \"" << kUsableAccessKey << "\"\nsecret_access_key = \""
        << kUsableSecret << "\"\n";
  }
}

// The set pointed at the fake; its keys stay in the variables only when
// the case puts them there.
EnvList env_of(Executable which, const std::string& endpoint, const std::string& region, UsableKeys keys) {
  EnvList env =
      testkit::service_env(which, {endpoint, region, kUsableAccessKey, kUsableSecret}, std::string("0"));
  if (keys == UsableKeys::CredentialsFile) {
    const std::string prefix = testkit::settings_prefix(which);
    env.emplace_back(prefix + "ACCESS_KEY", std::nullopt);
    env.emplace_back(prefix + "SECRET_KEY", std::nullopt);
  }
  return env;
}

void expect_named_refusal(const CliRun& result, Executable which, const std::filesystem::path& home) {
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 3) << result.stdout_data << result.stderr_data;
  const json envelope = json::parse(result.stderr_data, nullptr, false);
  ASSERT_TRUE(envelope.is_object() && envelope["error"].is_object()) << result.stderr_data;
  EXPECT_EQ(envelope["error"].value("kind", ""), "config_missing");
  const std::string message = envelope["error"].value("message", "");
  EXPECT_NE(message.find("access_key_id of [default]"), std::string::npos) << message;
  EXPECT_NE(message.find("configuration file in " + (home / ".zib").string()), std::string::npos) << message;
  EXPECT_NE(message.find("`" + program_of(which) + " config set default."), std::string::npos) << message;
}

TEST(UnreadableProfile, AnUnreadableKeyOfTheProfileFailsWhateverElseHoldsKeys) {
  for (const UsableKeys keys : {UsableKeys::Environment, UsableKeys::CredentialsFile}) {
    SCOPED_TRACE(keys == UsableKeys::Environment ? "keys in the variables" : "keys in the credentials file");
    for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
      SCOPED_TRACE(program_of(which));
      const testkit::TempDir home;
      testkit::FakeObjectService fake;
      fake.add_access_key(kUsableAccessKey, kUsableSecret);
      fake.create_bucket("bkt");
      write_unreadable_profile(home.path(), fake.region());
      if (keys == UsableKeys::CredentialsFile) write_usable_credentials(home.path());
      const CliRun result = testkit::run_json(which, {"ls", "zib://bkt"},
                                              env_of(which, fake.endpoint(), fake.region(), keys), home.path(),
                                              kUnreadableRunLimit, home.path());
      expect_named_refusal(result, which, home.path());
      EXPECT_EQ(fake.request_count(), 0u);
    }

    SCOPED_TRACE("jov-kelmor-cli");
    const testkit::TempDir home;
    testkit::FakeDriveService fake;
    fake.add_access_key(kUsableAccessKey, kUsableSecret);
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
    write_unreadable_profile(home.path(), fake.region());
    if (keys == UsableKeys::CredentialsFile) write_usable_credentials(home.path());
    const CliRun result =
        testkit::run_json(Executable::JovKelmorCli, {"ls", "kelmor://i1/s1/"},
                          env_of(Executable::JovKelmorCli, fake.base_url(), fake.region(), keys), home.path(),
                          kUnreadableRunLimit, home.path());
    expect_named_refusal(result, Executable::JovKelmorCli, home.path());
    EXPECT_TRUE(fake.requests().empty());
  }
}

}  // namespace
}  // namespace zib::uni::unreadable_profile_e2e
