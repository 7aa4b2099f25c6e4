#pragma once
// The fake drive service with one instance i1 ("main") and its space s1
// ("docs"), and the built jov-kelmor-cli pointed at it through the KELMOR_
// settings: run as a script would (no terminal) or on a terminal of its own.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"
#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"

namespace zib::kelmor::handler::testing {

class DriveCliFixture : public DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
  }

  using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

  EnvList cli_env() const {
    EnvList env = {{"KELMOR_ACCESS_KEY", "AKTEST"},     {"KELMOR_SECRET_KEY", "secret-key"},
                   {"KELMOR_ENDPOINT", endpoint},         {"KELMOR_REGION", service.region()},
                   {"KELMOR_AUTH_MODE", "aksk"},          {"KELMOR_SECURITY_TOKEN", std::nullopt},
                   {"KELMOR_ACCESS_TOKEN", std::nullopt}, {"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt}, {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_OUTPUT", std::nullopt}};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return env;
  }

  // The executable with `args` and "-o json", standard input /dev/null.
  testkit::CliRun run(std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.env = cli_env();
    options.home = dir.path();
    args.push_back("-o");
    args.push_back("json");
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }

  // A run that must succeed; its envelope.
  nlohmann::json envelope(std::vector<std::string> args) {
    testkit::CliRun result = run(std::move(args));
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    nlohmann::json value = nlohmann::json::parse(result.stdout_data, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << result.stdout_data;
    return value;
  }

  // The error message of a run that must fail with `exit_code`.
  std::string failure(std::vector<std::string> args, int exit_code) {
    testkit::CliRun result = run(std::move(args));
    EXPECT_EQ(result.exit_code, exit_code) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "");
    nlohmann::json value = nlohmann::json::parse(result.stderr_data, nullptr, false);
    if (value.is_discarded() || !value.contains("error")) return result.stderr_data;
    return value["error"].value("message", "");
  }

  // The executable on a terminal of its own with `typed` as the keyboard;
  // standard output and error both come back in stdout_data.
  platform::ProcessResult run_on_terminal(const std::string& command_line, const std::string& typed) {
    testkit::TerminalRunOptions options;
    options.env = cli_env();
    options.env.emplace_back("HOME", dir.path().string());
    options.keyboard = typed;
    const auto program = testkit::executable_path(testkit::Executable::JovKelmorCli);
    return testkit::drawn_as_output(
        testkit::run_on_terminal(program, testkit::command_words({"-o", "json"}, command_line), options));
  }

  std::size_t request_count() const { return service.requests().size(); }

  std::string endpoint = service.base_url();
  EnvList extra_env;
};

}  // namespace zib::kelmor::handler::testing
