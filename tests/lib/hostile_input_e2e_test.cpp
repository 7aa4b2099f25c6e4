// Hostile input given to the executables, the way an attacker or a careless
// script would: every run ends with an error envelope and its exit code,
// never with a crash, a hang or a bare "null".

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::hostile_input_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

CliRun run(Executable which, std::vector<std::string> args) {
  CliRunOptions options;
  options.env = testkit::isolated_env();
  options.timeout = std::chrono::seconds(60);
  return testkit::run_cli(which, std::move(args), std::move(options));
}

// The run ended on its own with a JSON error envelope on standard error.
json expect_error_envelope(const CliRun& result) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_GT(result.exit_code, 0);
  EXPECT_LT(result.exit_code, 10) << result.stderr_data;
  json envelope = json::parse(result.stderr_data, nullptr, false);
  EXPECT_TRUE(envelope.is_object()) << result.stderr_data.substr(0, 300);
  if (!envelope.is_object()) return json();
  EXPECT_EQ(envelope["status"], "failed");
  EXPECT_EQ(envelope["error"]["exit_code"], result.exit_code);
  return envelope;
}

std::string dotted_key(std::size_t parts) {
  std::string key = "a";
  for (std::size_t i = 1; i < parts; ++i) key += ".a";
  return key;
}

TEST(HostileInput, ArgumentsThatAreNotUtf8StillGetTheirEnvelope) {
  for (const Executable which : {Executable::JovKelmorCli, Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    // A word that is shown comes with its stray bytes replaced; one that is
    // not (the label holds command words only) is named as invalid UTF-8.
    struct Case {
      std::vector<std::string> args;
      std::string shown;
    };
    for (const Case& c : {Case{{"\xff"}, "\xEF\xBF\xBD"}, Case{{"ls", "kelmor://\xc3\x28"}, "invalid UTF-8"}}) {
      const CliRun result = run(which, c.args);
      const json envelope = expect_error_envelope(result);
      EXPECT_NE(result.stderr_data.find(c.shown), std::string::npos) << result.stderr_data;
      EXPECT_EQ(result.stderr_data.find('\xff'), std::string::npos);
      EXPECT_EQ(result.stderr_data.find("\xc3\x28"), std::string::npos);
    }
  }
}

TEST(HostileInput, ConfigurationFilesThatAreNotSaneFilesNeverCrashOrHang) {
  testkit::TempDir temp;
  std::ofstream(temp / "keys.toml") << dotted_key(20'000) << " = 1\n";
  std::ofstream(temp / "header.toml") << "[" << dotted_key(20'000) << "]\n";
  ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
  for (const std::filesystem::path& config :
       {temp / "keys.toml", temp / "header.toml", std::filesystem::path("/dev/zero"), temp / "fifo"}) {
    SCOPED_TRACE(config.string());
    for (const char* option : {"--config-path", "--credentials-path"}) {
      expect_error_envelope(run(Executable::JovKelmorCli, {option, config.string(), "config", "show"}));
    }
  }
}

}  // namespace
}  // namespace zib::uni::hostile_input_e2e
