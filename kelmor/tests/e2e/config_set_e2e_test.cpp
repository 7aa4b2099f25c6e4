// `config set` run as the built programs: concurrent writers of one
// configuration, and values read from standard input.

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

// Checks what `config set` writes and prints by launching the built command-line programs and then
// reading back the files and output they leave. Tests go through run(), which points the program
// at a config.toml inside the fixture's temporary home, so successive commands of one test share
// state through the files there and through nothing else. The first test also reads the stored
// result back with profiles_shown(), while others search the file text or run a later command that
// depends on the stored values. GoogleTest builds a new fixture for each test, so a test starts
// from its own home directory.
class ConfigSetE2e : public ::testing::Test {
 protected:
  // The environment is rebuilt for each launch, so the same fixture can start several programs,
  // also from several threads at once: the method is const and changes no member.
  CliRun run(Executable which, std::vector<std::string> args,
             std::optional<std::string> input = std::nullopt) const {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.stdin_data = std::move(input);
    // The configuration sits directly in the home directory here. The entries without a value keep
    // a setting of the calling shell from choosing another credentials file, profile, output
    // format or sign-in mode.
    options.env = {{"ZIB_CONFIG_PATH", config_path().string()},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_OUTPUT", std::nullopt},
                   {"KELMOR_AUTH_MODE", std::nullopt},
                   {"ZIB_AUTH_MODE", std::nullopt}};
    return testkit::run_cli(which, std::move(args), options);
  }
  std::filesystem::path config_path() const { return home / "config.toml"; }

  // Reads the stored state through the program instead of parsing the files, so values from the
  // configuration and credentials files arrive merged per profile. The checks are EXPECT because
  // ASSERT macros need a function that returns void.
  json profiles_shown() const {
    CliRun shown = run(Executable::JovKelmorCli, {"config", "show", "-o", "json"});
    EXPECT_EQ(shown.exit_code, 0) << shown.stderr_data;
    // With exceptions turned off, bad JSON gives a discarded value that is not an object. The
    // caller then gets an empty array and fails on its size check instead of on an exception.
    json envelope = json::parse(shown.stdout_data, nullptr, false);
    return envelope.is_object() ? envelope["data"]["profiles"] : json::array();
  }

  testkit::TempDir home;
};

// Forty writers at once, half of them to the configuration file and half to
// the credentials file: every value survives.
TEST_F(ConfigSetE2e, ConcurrentWritersKeepEveryValue) {
  constexpr int kWriters = 40;
  // Sized before the threads start, so each thread assigns to its own element and the vector never
  // reallocates under them. That is why no lock is needed.
  std::vector<CliRun> runs(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    // The index is captured by value because the loop goes on changing i while the threads run.
    // The rest is captured by reference and outlives the threads, which are joined below.
    writers.emplace_back([&, i] {
      const std::string profile = "p" + std::to_string(i);
      // Each writer has its own profile, so a lost update shows as a missing entry: writer 4 sets
      // p4.kelmor.region, writer 5 sets p5.kelmor.secret_access_key.
      const std::string key = profile + (i % 2 == 0 ? ".kelmor.region" : ".kelmor.secret_access_key");
      runs[i] = run(Executable::JovKelmorCli,
                    {"config", "set", key, "value-" + std::to_string(i) + "-xyzw", "-o", "json"});
    });
  }
  // The joins must come before the results are read. Destroying a thread that is still joinable
  // would also end the test program through std::terminate.
  for (std::thread& writer : writers) writer.join();
  for (int i = 0; i < kWriters; ++i) {
    EXPECT_EQ(runs[i].exit_code, 0) << i << ": " << runs[i].stderr_data;
  }

  const json profiles = profiles_shown();
  ASSERT_EQ(profiles.size(), static_cast<std::size_t>(kWriters)) << profiles.dump();
  for (const json& profile : profiles) {
    // The order of the shown profiles is not assumed; the writer's number comes back out of the
    // name. "p17" loses its first letter and gives 17, which is odd, so a secret is expected.
    const int i = std::stoi(profile["profile_name"].get<std::string>().substr(1));
    if (i % 2 == 0) {
      EXPECT_EQ(profile["region"]["value"], "value-" + std::to_string(i) + "-xyzw");
    } else {
      // A shown secret keeps its last four characters, so "value-17-xyzw" appears as "****xyzw".
      EXPECT_EQ(profile["secret_access_key"]["value"], "****xyzw");
      EXPECT_EQ(profile["secret_access_key"]["source"], "credentials_file");
    }
  }
}

// Keys and secrets set from standard input sign the next command; the value
// read is never printed, and the stored value is the input, not "-".
TEST_F(ConfigSetE2e, DriveValuesFromStandardInputSignRequests) {
  testkit::FakeDriveService service;
  // The key and secret registered here must equal the ones in the settings below, or the final
  // listing would be refused.
  service.add_access_key("AKSTDIN", "stdin-secret-value");
  service.model().add_instance("inst-1", "photos");
  // The rows cover three line endings: a newline, a carriage return with newline, and none at all.
  // In each case the stored form is the input without its ending.
  const struct {
    std::string key;
    std::string input;
    std::string stored;
  } settings[] = {
      {"endpoint", service.base_url() + "\n", service.base_url()},
      {"region", service.region() + "\r\n", service.region()},
      {"access_key_id", "AKSTDIN\n", "AKSTDIN"},
      {"secret_access_key", "stdin-secret-value", "stdin-secret-value"},
  };
  for (const auto& setting : settings) {
    CliRun set = run(Executable::JovKelmorCli, {"config", "set", setting.key, "-", "-o", "json"}, setting.input);
    ASSERT_EQ(set.exit_code, 0) << setting.key << ": " << set.stderr_data;
    // The search uses the stored form, which is part of the input, so an echo with or without the
    // line ending would be found.
    EXPECT_EQ(set.stdout_data.find(setting.stored), std::string::npos) << set.stdout_data;
    EXPECT_EQ(set.stderr_data.find(setting.stored), std::string::npos) << set.stderr_data;
    // A value that came from standard input is hidden whole, even for the endpoint and the region,
    // with no last four characters left visible.
    EXPECT_EQ(json::parse(set.stdout_data)["data"]["value"], "****") << setting.key;
  }
  // The closing quote directly after the region matters: a carriage return kept from the input
  // would stand between them and break the match.
  EXPECT_NE(testkit::read_file_text(config_path()).find("region = \"" + service.region() + "\""),
            std::string::npos);

  // The command line gives no endpoint, region or key, so the listing has to rely on the values
  // stored above. Finding the instance shows that they work together.
  CliRun listed = run(Executable::JovKelmorCli, {"ls", "-o", "json"});
  ASSERT_EQ(listed.exit_code, 0) << listed.stderr_data;
  EXPECT_NE(listed.stdout_data.find("inst-1"), std::string::npos) << listed.stdout_data;
}

// One reader of standard input serves the three sets: the value is stored,
// never echoed, and hidden in the error that a wrong value gives.
TEST_F(ConfigSetE2e, EverySetReadsTheValueFromStandardInput) {
  // The drive program takes the bare key, while the two others are given the full path of profile,
  // section and key.
  const struct {
    Executable which;
    std::string key;
  } sets[] = {{Executable::JovKelmorCli, "requesttimeout"},
              {Executable::JovZibCli, "default.jov-zib.requesttimeout"},
              {Executable::ZibCli, "default.zib.requesttimeout"}};
  for (const auto& set : sets) {
    SCOPED_TRACE(std::string(testkit::executable_name(set.which)));
    // The programs share one file. Without the removal, the 4711 written by an earlier program
    // would satisfy the search for a later one. Removing a file that does not exist yet is no
    // error.
    std::filesystem::remove(config_path());
    CliRun stored = run(set.which, {"config", "set", set.key, "-", "-o", "json"}, "4711\n");
    ASSERT_EQ(stored.exit_code, 0) << stored.stderr_data;
    EXPECT_EQ(stored.stdout_data.find("4711"), std::string::npos) << stored.stdout_data;
    EXPECT_NE(testkit::read_file_text(config_path()).find("requesttimeout = 4711"), std::string::npos)
        << testkit::read_file_text(config_path());

    // The odd suffix makes the refused value easy to tell from ordinary message text, so its
    // absence from the error means that it was hidden, and "****" shows where it stood.
    CliRun refused = run(set.which, {"config", "set", set.key, "-", "-o", "json"}, "not-a-number-q7\n");
    EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
    EXPECT_EQ(refused.stderr_data.find("not-a-number-q7"), std::string::npos) << refused.stderr_data;
    EXPECT_NE(refused.stderr_data.find("****"), std::string::npos) << refused.stderr_data;

    // A lone newline is what remains of an empty line; once the ending is dropped nothing is left,
    // and that is refused instead of stored as an empty value.
    CliRun empty = run(set.which, {"config", "set", set.key, "-", "-o", "json"}, "\n");
    EXPECT_EQ(empty.exit_code, 6);
    EXPECT_NE(empty.stderr_data.find("config set read an empty value from standard input"), std::string::npos)
        << empty.stderr_data;
  }
}

// Both help languages must carry the same two statements, that a dash means standard input and
// that the value is not echoed, so a change to one text needs the other changed too.
TEST_F(ConfigSetE2e, DriveHelpSaysWhatDashDoes) {
  CliRun english = run(Executable::JovKelmorCli, {"config", "set", "--help"});
  EXPECT_EQ(english.exit_code, 0);
  EXPECT_NE(english.stdout_data.find("`-` reads it from standard input"), std::string::npos)
      << english.stdout_data;
  EXPECT_NE(english.stdout_data.find("the value read is never echoed"), std::string::npos);
  CliRun chinese = run(Executable::JovKelmorCli, {"config", "set", "--help", "--language", "zh"});
  EXPECT_EQ(chinese.exit_code, 0);
  EXPECT_NE(chinese.stdout_data.find("`-` 表示从标准输入读取"), std::string::npos) << chinese.stdout_data;
  EXPECT_NE(chinese.stdout_data.find("读取的值不会回显"), std::string::npos);
}

}  // namespace
}  // namespace zib::kelmor
