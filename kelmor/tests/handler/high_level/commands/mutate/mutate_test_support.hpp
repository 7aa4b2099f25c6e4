#pragma once
// The fixture of the mv, sync and rm end-to-end tests: the shared fake
// drive service with two instances and three spaces, and the built
// executable pointed at it through the KELMOR_ settings, with a HOME of its
// own so generated reports land in the test's folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"
#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::kelmor::handler::testing {

class MutateCommands : public DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_instance("i2", "other");
    service.model().add_space("i1", "s1", "docs");
    service.model().add_space("i1", "s2", "team");
    service.model().add_space("i2", "s9", "far");
    std::filesystem::create_directories(home());
  }

  std::filesystem::path home() const { return dir.path() / "home"; }

  // The settings that point the executable at the fake service.
  std::vector<std::pair<std::string, std::optional<std::string>>> cli_env() {
    return {{"KELMOR_ACCESS_KEY", "AKTEST"},         {"KELMOR_SECRET_KEY", "secret-key"},
            {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
            {"KELMOR_AUTH_MODE", "aksk"},            {"KELMOR_SECURITY_TOKEN", std::nullopt},
            {"KELMOR_ACCESS_TOKEN", std::nullopt},    {"ZIB_CONFIG_PATH", std::nullopt},
            {"ZIB_CREDENTIALS_PATH", std::nullopt}};
  }

  // One run of `jov-kelmor-cli {args} -o {format}`.
  testkit::CliRun run(std::vector<std::string> args, const std::string& format = "json") {
    testkit::CliRunOptions options;
    options.env = cli_env();
    options.home = home();
    args.push_back("-o");
    args.push_back(format);
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }

  // The envelope of a JSON run; a parse failure fails the test.
  static nlohmann::json envelope(const testkit::CliRun& run) {
    auto parsed = nlohmann::json::parse(run.stdout_data, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << run.stdout_data << run.stderr_data;
    return parsed;
  }

  bool has(const std::string& space, const std::string& path) {
    return service.model().file("i1", space, path).has_value();
  }

  std::size_t count_requests(const std::string& method, const std::string& fragment) {
    std::size_t found = 0;
    for (const auto& request : service.requests()) {
      found += request.method == method && request.path.find(fragment) != std::string::npos;
    }
    return found;
  }

  // The rows of a CSV file, header first; fields split on "," (the tests
  // write no commas into names).
  static std::vector<std::vector<std::string>> csv_rows(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
      if (!line.empty() && line.back() == ',') fields.emplace_back();
      rows.push_back(std::move(fields));
    }
    return rows;
  }
};

}  // namespace zib::kelmor::handler::testing
