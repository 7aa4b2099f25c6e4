/*
 * Builds the environment changes and options for running one of the executables in an end-to-end
 * test. An EnvList is made by appending, removals first and settings after them, and run_json
 * passes it on to run_cli with the home, time limit and working directory.
 */
#include "testkit/e2e_run/e2e_run.hpp"

namespace zib::testkit {

namespace {

// What a developer's shell may hold that would change what a run does.
constexpr const char* kShellSettings[] = {
    // the object set
    "ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "ZIB_AUTH_MODE", "ZIB_ENDPOINT",
    "ZIB_REGION", "ZIB_ACCESS_KEY", "ZIB_SECRET_KEY", "ZIB_SECURITY_TOKEN",
    // the compatibility set
    "QAVR_ZIB_PROFILE", "QAVR_ZIB_OUTPUT", "QAVR_ZIB_ENDPOINT", "QAVR_ZIB_REGION", "QAVR_ZIB_ACCESS_KEY",
    "QAVR_ZIB_SECRET_KEY",
    // the drive set
    "KELMOR_ENDPOINT", "KELMOR_REGION", "KELMOR_ACCESS_KEY", "KELMOR_SECRET_KEY", "KELMOR_AUTH_MODE",
    "KELMOR_SECURITY_TOKEN", "KELMOR_ACCESS_TOKEN", "KELMOR_REFRESH_TOKEN",
    // shared by the three
    "JOV_STORAGE_UNI_LOG", "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING",
    "JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE", "JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX",
    "JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX", "JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX",
    // the terminal and the network
    "NO_COLOR", "COLUMNS", "HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy",
    "NO_PROXY", "no_proxy"};

}  // namespace

EnvList isolated_env() {
  EnvList env;
  // nullopt asks for removal, which is not the same as setting the variable to an empty string.
  for (const char* name : kShellSettings) env.emplace_back(name, std::nullopt);
  return env;
}

// ZibCli takes the longer "QAVR_ZIB_" prefix, while an executable that is neither of the two
// tested here gets plain "ZIB_".
std::string settings_prefix(Executable which) {
  if (which == Executable::JovKelmorCli) return "KELMOR_";
  return which == Executable::ZibCli ? "QAVR_ZIB_" : "ZIB_";
}

EnvList service_env(Executable which, const FakeServiceSettings& service,
                    std::optional<std::string> max_retry_count) {
  // The removals have to come first: ZIB_ENDPOINT, for instance, is removed here and set again
  // below, and the later entry wins.
  EnvList env = isolated_env();
  const std::string prefix = settings_prefix(which);
  env.emplace_back(prefix + "ENDPOINT", service.endpoint);
  env.emplace_back(prefix + "REGION", service.region);
  env.emplace_back(prefix + "ACCESS_KEY", service.access_key);
  env.emplace_back(prefix + "SECRET_KEY", service.secret_key);
  if (which == Executable::JovKelmorCli) env.emplace_back("KELMOR_AUTH_MODE", "aksk");
  // Without a count no entry is added, so the list does not mention the variable at all.
  if (max_retry_count) env.emplace_back(prefix + "MAX_RETRY_COUNT", std::move(*max_retry_count));
  return env;
}

CliRun run_json(Executable which, std::vector<std::string> args, EnvList env, const std::filesystem::path& home,
                std::chrono::milliseconds limit, std::optional<std::filesystem::path> working_directory) {
  CliRunOptions options;
  options.env = std::move(env);
  options.home = home;
  options.working_directory = std::move(working_directory);
  options.timeout = limit;
  // Inserting at the front puts the option before the words of the command, so {"--describe"}
  // becomes --output json --describe.
  args.insert(args.begin(), {"--output", "json"});
  return run_cli(which, std::move(args), std::move(options));
}

}  // namespace zib::testkit
