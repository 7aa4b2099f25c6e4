// The fix, advice and doctor check an error envelope offers, as the built
// executables print them: a missing endpoint, region or key, a refused
// credential and a failed sign-in, in each set and each authentication
// mode, whether the mode comes from the command line, the profile or the
// environment.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::error_fixes_e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr std::chrono::seconds kRunLimit{60};

// Nothing listens on the discard port of the loopback address.
constexpr const char* kNowhere = "http://127.0.0.1:9";

// The failure envelope a run printed on stderr; null when there is none.
// Lines written before it (zib-cli's "error: ..." line) are passed over.
json failure_of(const CliRun& run) {
  const std::size_t line = run.stderr_data.starts_with("{") ? 0 : run.stderr_data.find("\n{");
  if (line == std::string::npos) return json();
  const json envelope = json::parse(run.stderr_data.substr(line), nullptr, false);
  if (!envelope.is_object() || !envelope.contains("error")) return json();
  return envelope;
}

struct Expected {
  std::string code;
  int exit_code;
  std::optional<std::string> fix_command;
  std::optional<std::string> doctor_hint;
  std::optional<std::string> suggested_action;  // checked when given
};

void expect_envelope(const CliRun& run, const Expected& expected) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, expected.exit_code) << run.stderr_data.substr(0, 800);
  const json envelope = failure_of(run);
  ASSERT_TRUE(envelope.is_object()) << run.stderr_data.substr(0, 800);
  const json& error = envelope["error"];
  EXPECT_EQ(error["code"], expected.code) << error.dump();
  EXPECT_EQ(error["exit_code"], expected.exit_code) << error.dump();
  const auto text_of = [&error](const char* name) -> std::optional<std::string> {
    if (!error.contains(name) || error[name].is_null()) return std::nullopt;
    return error[name].get<std::string>();
  };
  EXPECT_EQ(text_of("fix_command"), expected.fix_command) << error.dump();
  EXPECT_EQ(text_of("doctor_hint"), expected.doctor_hint) << error.dump();
  if (expected.suggested_action) {
    EXPECT_EQ(text_of("suggested_action"), expected.suggested_action) << error.dump();
  }
}

struct Case {
  const char* name;
  Executable which;
  EnvList env;                    // on top of the isolated environment
  std::vector<std::string> args;  // after "--output json"
  std::optional<std::string> config;  // the profile file in HOME, when given
  Expected expected;
};

CliRun run_case(const Case& c) {
  testkit::TempDir home;
  if (c.config) {
    fs::create_directories(home.path() / ".zib");
    std::ofstream(home.path() / ".zib" / "config.toml") << *c.config;
  }
  EnvList env = testkit::isolated_env();
  env.insert(env.end(), c.env.begin(), c.env.end());
  return testkit::run_json(c.which, c.args, env, home.path(), kRunLimit);
}

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_envelope(run_case(c), c.expected);
  }
}

const std::string kObjectHelp = "jov-zib capabilities --view groups";
const std::string kObjectAuthDoctor = "jov-zib doctor --check auth";

TEST(ErrorFixes, ObjectStorageMissingSettingsNameTheSettingToSet) {
  const EnvList endpoint = {{"ZIB_ENDPOINT", kNowhere}};
  const EnvList region = {{"ZIB_ENDPOINT", kNowhere}, {"ZIB_REGION", "r1"}};
  run_cases({
      {"no endpoint", Executable::JovZibCli, {}, {"ls", "zib://bkt/"}, std::nullopt,
       {"ConfigMissing", 3, "jov-zib config set endpoint <endpoint>", kObjectHelp,
        "refresh credentials, security token, profile, and IAM/ZIB permissions"}},
      {"no region", Executable::JovZibCli, endpoint, {"ls", "zib://bkt/"}, std::nullopt,
       {"ConfigMissing", 3, "jov-zib config set region <region>", kObjectHelp, std::nullopt}},
      {"no key", Executable::JovZibCli, region, {"ls", "zib://bkt/"}, std::nullopt,
       {"ConfigMissing", 3, "jov-zib config init", kObjectHelp, std::nullopt}},
      {"no key in the aksk mode asked for", Executable::JovZibCli, region,
       {"--auth-mode", "aksk", "ls", "zib://bkt/"}, "[default.jov-zib]\nauth_mode = \"unified\"\n",
       {"ConfigMissing", 3, "jov-zib config init", kObjectHelp, std::nullopt}},
  });
}

TEST(ErrorFixes, ObjectStorageUnifiedSignInFailureFromEachSourceOfTheMode) {
  const EnvList region = {{"ZIB_ENDPOINT", kNowhere}, {"ZIB_REGION", "r1"}};
  EnvList unified_env = region;
  unified_env.emplace_back("ZIB_AUTH_MODE", "unified");
  const Expected login{"CliConfigLoad", 3, "jov login", kObjectAuthDoctor, std::nullopt};
  run_cases({
      {"unified by option", Executable::JovZibCli, region, {"--auth-mode", "unified", "ls", "zib://bkt/"},
       std::nullopt, login},
      {"unified by profile", Executable::JovZibCli, region, {"ls", "zib://bkt/"},
       "[default.jov-zib]\nauth_mode = \" Unified \"\n", login},
      {"unified by environment", Executable::JovZibCli, unified_env, {"ls", "zib://bkt/"}, std::nullopt, login},
      {"no endpoint in the unified mode", Executable::JovZibCli, {{"ZIB_AUTH_MODE", "unified"}},
       {"ls", "zib://bkt/"}, std::nullopt,
       {"ConfigMissing", 3, "jov-zib config set endpoint <endpoint>", kObjectHelp, std::nullopt}},
  });
}

TEST(ErrorFixes, CompatibilityMissingSettingsNameTheSettingToSet) {
  run_cases({
      {"no endpoint", Executable::ZibCli, {}, {"ls", "zib://bkt/"}, std::nullopt,
       {"ConfigMissing", 3, "zib config set endpoint <endpoint>", "zib doctor", std::nullopt}},
      {"no region", Executable::ZibCli, {{"QAVR_ZIB_ENDPOINT", kNowhere}}, {"ls", "zib://bkt/"}, std::nullopt,
       {"ConfigMissing", 3, "zib config set region <region>", "zib doctor", std::nullopt}},
      {"no key", Executable::ZibCli, {{"QAVR_ZIB_ENDPOINT", kNowhere}, {"QAVR_ZIB_REGION", "r1"}},
       {"ls", "zib://bkt/"}, std::nullopt, {"ConfigMissing", 3, "zib config init", "zib doctor", std::nullopt}},
  });
}

const std::string kDriveAuthDoctor = "jov-kelmor doctor --check auth";
const std::string kDriveConfigDoctor = "jov-kelmor doctor --check config";

TEST(ErrorFixes, DriveFixesFollowTheModeFromEachSource) {
  const Expected access_key{"ConfigMissing", 3, "jov-kelmor config set access_key_id <access_key_id>",
                            kDriveAuthDoctor, "Configure the Kelmor Access Key"};
  const Expected oauth_login{"login_required", 3, "jov-kelmor auth login", kDriveAuthDoctor,
                             "Log in to Kelmor with OAuth"};
  const Expected endpoint{"missing_resource_config", 3, "jov-kelmor config set endpoint <endpoint>",
                          kDriveConfigDoctor,
                          "Configure the Kelmor resource endpoint and a region when it cannot be parsed from that "
                          "endpoint"};
  const Expected unified_login{"CliConfigLoad", 3, "jov login", kDriveAuthDoctor,
                               "Refresh the selected profile's externally managed Unified login"};
  const EnvList at_nowhere = {{"KELMOR_ENDPOINT", kNowhere}};
  run_cases({
      {"aksk by default", Executable::JovKelmorCli, {}, {"ls", "kelmor://i/s/"}, std::nullopt, access_key},
      {"aksk by option", Executable::JovKelmorCli, at_nowhere, {"--auth-mode", "aksk", "ls", "kelmor://i/s/"},
       "[default.kelmor]\nauth_mode = \"oauth\"\n", access_key},
      {"oauth by option", Executable::JovKelmorCli, {}, {"--auth-mode", "oauth", "ls", "kelmor://i/s/"},
       std::nullopt, oauth_login},
      {"oauth by profile", Executable::JovKelmorCli, {}, {"ls", "kelmor://i/s/"},
       "[default.kelmor]\nauth_mode = \"oauth\"\n", oauth_login},
      {"oauth by environment", Executable::JovKelmorCli, {{"KELMOR_AUTH_MODE", "oauth"}}, {"ls", "kelmor://i/s/"},
       std::nullopt, oauth_login},
      {"unified without endpoint", Executable::JovKelmorCli, {{"KELMOR_AUTH_MODE", "unified"}},
       {"ls", "kelmor://i/s/"}, std::nullopt, endpoint},
      {"unified by option without endpoint", Executable::JovKelmorCli, {},
       {"--auth-mode", "unified", "ls", "kelmor://i/s/"}, std::nullopt, endpoint},
      {"unified sign-in by option", Executable::JovKelmorCli, {{"KELMOR_ENDPOINT", kNowhere}, {"KELMOR_REGION", "r1"}},
       {"--auth-mode", "unified", "ls", "kelmor://i/s/"}, std::nullopt, unified_login},
      {"unified sign-in by environment", Executable::JovKelmorCli,
       {{"KELMOR_ENDPOINT", kNowhere}, {"KELMOR_REGION", "r1"}, {"KELMOR_AUTH_MODE", "unified"}},
       {"ls", "kelmor://i/s/"}, std::nullopt, unified_login},
      {"unified sign-in by profile", Executable::JovKelmorCli, {{"KELMOR_ENDPOINT", kNowhere}, {"KELMOR_REGION", "r1"}},
       {"ls", "kelmor://i/s/"}, "[default.kelmor]\nauth_mode = \"unified\"\n", unified_login},
  });
}

// The fixes the drive's errors are made with, not read back from their text.
TEST(ErrorFixes, DriveFixesComeWithTheErrorsThatCallForThem) {
  run_cases({
      {"no secret key", Executable::JovKelmorCli, {{"KELMOR_ENDPOINT", kNowhere}, {"KELMOR_ACCESS_KEY", "ak"}},
       {"ls", "kelmor://i/s/"}, std::nullopt,
       {"ConfigMissing", 3, "jov-kelmor config set secret_access_key <secret_access_key>", kDriveAuthDoctor,
        "Configure the Kelmor Secret Key"}},
      {"raw api call", Executable::JovKelmorCli, {}, {"api", "file", "list"}, std::nullopt,
       {"InvalidParam", 6, "jov-kelmor api <group> <action> --dry-run", std::nullopt, std::nullopt}},
  });
}

TEST(ErrorFixes, ARefusedKeyOffersTheSetsCredentialFix) {
  testkit::TempDir home;
  testkit::FakeObjectService object;
  object.add_access_key("AKFIX", "right-secret");
  object.create_bucket("bkt");
  testkit::FakeDriveService drive;
  drive.add_access_key("AKDRIVE", "secret-drive");
  drive.model().add_instance("i1", "main");
  drive.model().add_space("i1", "s1", "docs");
  struct Refused {
    const char* name;
    Executable which;
    testkit::FakeServiceSettings service;
    std::vector<std::string> args;
    Expected expected;
  };
  const std::vector<Refused> cases = {
      {"object wrong secret", Executable::JovZibCli,
       {object.endpoint(), object.region(), "AKFIX", "wrong-secret"}, {"ls", "zib://bkt/"},
       {"SignatureDoesNotMatch", 5, std::nullopt, kObjectHelp, std::nullopt}},
      {"compatibility wrong secret", Executable::ZibCli,
       {object.endpoint(), object.region(), "AKFIX", "wrong-secret"}, {"ls", "zib://bkt/"},
       {"SignatureDoesNotMatch", 5, std::nullopt, "zib doctor", std::nullopt}},
      {"drive wrong secret", Executable::JovKelmorCli,
       {drive.base_url(), drive.region(), "AKDRIVE", "wrong-secret"}, {"ls", "kelmor://i1/s1/"},
       {"SignatureDoesNotMatch", 5, std::nullopt, "jov-kelmor doctor",
        "refresh credentials, security token, profile, and IAM/ZIB permissions"}},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run =
        testkit::run_json(c.which, c.args, testkit::service_env(c.which, c.service, "0"), home.path(), kRunLimit);
    expect_envelope(run, c.expected);
    // The refusal names where the key it was signed with came from.
    const json envelope = failure_of(run);
    if (envelope.is_object()) {
      const std::string variable = testkit::settings_prefix(c.which) + "ACCESS_KEY";
      EXPECT_TRUE(envelope["error"]["message"].get<std::string>().find("from environment variable " + variable) !=
                  std::string::npos)
          << envelope.dump();
    }
  }
}

TEST(ErrorFixes, AMissingBucketOffersToCreateItInTheObjectSetOnly) {
  testkit::TempDir home;
  testkit::FakeObjectService object;
  object.add_access_key("AKFIX", "right-secret");
  object.create_bucket("bkt");
  object.put_object("bkt", "k", "hello");
  const std::string create = "jov-zib bucket create --bucket <name> --region <region>";
  const fs::path local = home.path() / "src";
  fs::create_directories(local);
  std::ofstream(local / "a.txt") << "aaa";
  struct Missing {
    const char* name;
    Executable which;
    std::vector<std::string> args;
    Expected expected;
  };
  const std::vector<Missing> cases = {
      {"object ls", Executable::JovZibCli, {"ls", "zib://nobkt/"}, {"NoSuchBucket", 4, create, kObjectHelp, std::nullopt}},

      {"object cp up", Executable::JovZibCli, {"cp", (local / "a.txt").string(), "zib://nobkt/a.txt"},
       {"NoSuchBucket", 4, create, kObjectHelp, std::nullopt}},
      // A HEAD's answer has no body to name the bucket.
      {"object sync up", Executable::JovZibCli, {"sync", local.string(), "zib://nobkt/p/"},
       {"404 Not Found", 4, std::nullopt, kObjectHelp, std::nullopt}},
      {"object cp down recursive", Executable::JovZibCli,
       {"cp", "zib://nobkt/", (home.path() / "down").string(), "--recursive"},
       {"404 Not Found", 4, std::nullopt, kObjectHelp, std::nullopt}},
      {"object stat", Executable::JovZibCli, {"stat", "zib://nobkt/k"},
       {"404 Not Found", 4, std::nullopt, kObjectHelp, std::nullopt}},
      {"object missing key", Executable::JovZibCli, {"cat", "zib://bkt/nokey"},
       {"NoSuchKey", 4, std::nullopt, kObjectHelp, std::nullopt}},
      {"compatibility ls", Executable::ZibCli, {"ls", "zib://nobkt/"},
       {"NoSuchBucket", 4, std::nullopt, "zib doctor", std::nullopt}},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.name);
    const EnvList env =
        testkit::service_env(c.which, {object.endpoint(), object.region(), "AKFIX", "right-secret"}, "0");
    expect_envelope(testkit::run_json(c.which, c.args, env, home.path(), kRunLimit), c.expected);
  }
}

// The fix follows the mode the run resolved when it built its client, even
// when the profile names another mode by the time the command fails; a
// command that fails before it resolves a mode is advised by the rules of
// every mode, whatever the profile says.
TEST(ErrorFixes, DriveFixFollowsTheModeTheRunResolved) {
  testkit::FakeDriveService drive;
  drive.add_access_key("AKDRIVE", "secret-drive");
  drive.accept_bearer_token("env-access");
  drive.model().add_instance("i1", "main");
  drive.model().add_space("i1", "s1", "docs");
  const std::string oauth_profile = "[default.kelmor]\nauth_mode = \"oauth\"\n";
  const std::string aksk_profile = "[default.kelmor]\nauth_mode = \"aksk\"\n";
  // What the service answers, and the profile text it writes while it does.
  struct Answer {
    int status = 0;
    std::string code{};
    std::optional<std::string> profile_then{};
  };
  struct Resolved {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> config;  // the profile file when the run starts
    Answer answer;
    Expected expected;
  };
  const std::vector<Resolved> cases = {
      {"aksk from the environment, profile turned oauth", {"ls", "kelmor://i1/s1/"}, std::nullopt,
       {401, "InvalidAccessKeyId", oauth_profile},
       {"InvalidAccessKeyId", 2, "jov-kelmor config set access_key_id <access_key_id>", kDriveAuthDoctor,
        "Update the Kelmor Access Key"}},
      {"oauth from the profile, profile turned aksk", {"ls", "kelmor://i1/s1/"}, oauth_profile,
       {403, "access_denied", aksk_profile},
       {"access_denied", 5, std::nullopt, kDriveAuthDoctor,
        "Verify that the account can sign in and the OAuth application can access the target Kelmor Instance"}},
      {"guard refusal before the client", {"rm", "kelmor://i1/s1/a.txt"}, oauth_profile, {},
       {"InvalidParam", 6, "jov-kelmor rm --help", std::nullopt, std::nullopt}},
      {"unreadable profile file", {"ls", "kelmor://i1/s1/"}, "[default\n", {},
       {"InvalidParam", 6, "jov-kelmor ls --help", std::nullopt, std::nullopt}},
  };
  std::mutex answer_mutex;
  Answer answer;
  fs::path config;
  drive.on("GET", ".*", [&](const testkit::RecordedRequest&) {
    const std::lock_guard lock(answer_mutex);
    if (answer.profile_then) testkit::write_file_text(config, *answer.profile_then);
    return testkit::FakeResponse{answer.status, {}, testkit::drive_error_body(answer.code, "refused", "rq-1")};
  });
  for (const Resolved& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempDir home;
    {
      const std::lock_guard lock(answer_mutex);
      answer = c.answer;
      config = home.path() / ".zib" / "config.toml";
    }
    fs::create_directories(home.path() / ".zib");
    if (c.config) testkit::write_file_text(home.path() / ".zib" / "config.toml", *c.config);
    EnvList env = testkit::service_env(Executable::JovKelmorCli,
                                       {drive.base_url(), drive.region(), "AKDRIVE", "secret-drive"}, "0");
    env.emplace_back("KELMOR_ACCESS_TOKEN", "env-access");
    expect_envelope(testkit::run_json(Executable::JovKelmorCli, c.args, env, home.path(), kRunLimit), c.expected);
  }
}

}  // namespace
}  // namespace zib::uni::error_fixes_e2e
