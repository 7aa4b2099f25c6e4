#pragma once

// One built object-storage executable pointed at a fresh loopback fake
// object service: the environment that sends every profile value there,
// runs of jov-zib-cli or zib-cli, and their printed envelopes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::object_cli_test {

// The first header of that name (any letter case) the request carried.
inline std::optional<std::string> header_of(const testkit::ObjectRequest& request, std::string_view name) {
  for (const auto& [field, value] : request.received.headers) {
    if (field.size() == name.size() &&
        std::equal(field.begin(), field.end(), name.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return value;
    }
  }
  return std::nullopt;
}

class ObjectCli {
 public:
  explicit ObjectCli(std::string service_region = "cn-north-1") : fake(std::move(service_region)) {
    fake.add_access_key("AKOBJ", "secret-obj");
  }

  // The profile's region is `profile_region`, which need not be the one the
  // service signs for. Both sets read the same values: jov-zib-cli from the
  // ZIB_ variables, zib-cli from the QAVR_ZIB_ ones.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment() const {
    std::vector<std::pair<std::string, std::optional<std::string>>> env{
        {"ZIB_CONFIG_PATH", std::nullopt},
        {"ZIB_CREDENTIALS_PATH", std::nullopt},
        {"ZIB_PROFILE", std::nullopt},
        {"ZIB_AUTH_MODE", std::nullopt},
        {"ZIB_OUTPUT", std::nullopt},
        {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", std::nullopt},
        {"JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", std::nullopt},
        {"JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE", std::nullopt}};
    for (const std::string family : {"ZIB_", "QAVR_ZIB_"}) {
      env.emplace_back(family + "ENDPOINT", fake.endpoint());
      env.emplace_back(family + "REGION", profile_region);
      env.emplace_back(family + "ACCESS_KEY", "AKOBJ");
      env.emplace_back(family + "SECRET_KEY", "secret-obj");
      env.emplace_back(family + "MAX_RETRY_COUNT", "1");
    }
    return env;
  }

  // Runs with "--output json" unless the arguments name an output.
  testkit::CliRun run(std::vector<std::string> args,
                      testkit::Executable which = testkit::Executable::JovZibCli) const {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = environment();
    if (std::find(args.begin(), args.end(), "--output") == args.end()) {
      args.insert(args.begin(), {"--output", "json"});
    }
    return testkit::run_cli(which, std::move(args), std::move(options));
  }

  // The envelope of a run that must succeed.
  nlohmann::json envelope(std::vector<std::string> args,
                          testkit::Executable which = testkit::Executable::JovZibCli) const {
    const testkit::CliRun result = run(std::move(args), which);
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
    return nlohmann::json::parse(result.stdout_data, nullptr, false);
  }

  // The error body a failed run printed on standard error.
  static nlohmann::json error_of(const testkit::CliRun& result) {
    const auto printed = nlohmann::json::parse(result.stderr_data, nullptr, false);
    return printed.is_object() && printed.contains("error") ? printed["error"] : printed;
  }

  std::vector<testkit::ObjectRequest> requests_of(const std::string& method) const {
    std::vector<testkit::ObjectRequest> found;
    for (auto& request : fake.requests()) {
      if (request.received.method == method) found.push_back(std::move(request));
    }
    return found;
  }

  std::string profile_region = "cn-north-1";
  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

}  // namespace zib::jovzib::object_cli_test
