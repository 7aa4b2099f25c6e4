#pragma once
// What the reading-command tests share: the fake drive service seeded with
// one instance and space, and `jov-kelmor-cli` run against it with the
// KELMOR_ settings of an access-key profile.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::reading_testing {

class ReadingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    service.add_access_key("AKREAD", "read-secret");
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
  }

  testkit::CliRun run(std::vector<std::string> args, std::optional<std::string> stdin_data = std::nullopt) {
    testkit::CliRunOptions options;
    options.env = {{"KELMOR_ACCESS_KEY", "AKREAD"},       {"KELMOR_SECRET_KEY", "read-secret"},
                   {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
                   {"KELMOR_AUTH_MODE", "aksk"},            {"KELMOR_SECURITY_TOKEN", std::nullopt},
                   {"KELMOR_ACCESS_TOKEN", std::nullopt},   {"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt}};
    options.env.insert(options.env.end(), extra_env.begin(), extra_env.end());
    options.stdin_data = std::move(stdin_data);
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }

  // The JSON envelope of a run that must succeed.
  nlohmann::json envelope_of(const std::vector<std::string>& args) {
    std::vector<std::string> with_format = args;
    with_format.insert(with_format.end(), {"-o", "json"});
    auto result = run(with_format);
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    auto parsed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << result.stdout_data;
    return parsed;
  }

  testkit::FakeDriveService service;
  testkit::TempDir dir;
  // Laid over the access-key settings of every run.
  std::vector<std::pair<std::string, std::optional<std::string>>> extra_env;
};

}  // namespace zib::kelmor::reading_testing
