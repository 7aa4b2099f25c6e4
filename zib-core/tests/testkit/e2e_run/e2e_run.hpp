#pragma once

// What an end-to-end test hands a built executable: an environment cleared
// of the settings a developer's shell may carry, the settings that point a
// set at a fake service, and a run that answers in JSON.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::testkit {

// Changes to a child's environment, applied in order: a value sets the
// variable, nullopt removes it; the last change of a name wins.
using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Removes every variable of the three sets, and the proxy, colour and
// width variables, that would otherwise reach the child from the shell
// the tests run in.
EnvList isolated_env();

// The fake service a set is pointed at and the key it signs with.
struct FakeServiceSettings {
  std::string endpoint;
  std::string region;
  std::string access_key;
  std::string secret_key;
};

// The prefix of the setting variables `which` reads: "KELMOR_", "ZIB_" or
// "QAVR_ZIB_".
std::string settings_prefix(Executable which);

// `isolated_env()`, then the endpoint, region and keys of `service` under
// the prefix of `which` (the drive set also signing with the access key),
// then `max_retry_count` as the set's retry count when given (nullopt
// leaves the set's own default).
EnvList service_env(Executable which, const FakeServiceSettings& service,
                    std::optional<std::string> max_retry_count = std::nullopt);

// Runs `which` with "--output json" before `args` and `env` on top of this
// process's environment, with `home` as its HOME, killed once `limit`
// passes; in `working_directory` when given, else in this process's.
CliRun run_json(Executable which, std::vector<std::string> args, EnvList env, const std::filesystem::path& home,
                std::chrono::milliseconds limit, std::optional<std::filesystem::path> working_directory = std::nullopt);

}  // namespace zib::testkit
