/*
 * Checks the environment lists as plain data and then runs one real executable to see its output
 * format. The seen helper replays a list the way a child would experience it, so the tests judge
 * the final value of a name and not the order of the entries.
 */
#include "testkit/e2e_run/e2e_run.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::testkit {
namespace {

// What the child sees of `name` once every change is applied: the last
// change of it; "<inherited>" when none names it.
std::optional<std::string> seen(const EnvList& env, const std::string& name) {
  // Three outcomes must stay apart: a value, nullopt for a removed variable, and this marker for a
  // name the list never mentions.
  std::optional<std::string> value = "<inherited>";
  for (const auto& [changed, to] : env) {
    if (changed == name) value = to;
  }
  return value;
}

TEST(IsolatedEnv, RemovesEachSettingOfTheThreeSetsOnce) {
  const EnvList env = isolated_env();
  std::set<std::string> names;
  for (const auto& [name, value] : env) {
    EXPECT_FALSE(value.has_value()) << name;
    // insert reports false in its second member when the name was already there.
    EXPECT_TRUE(names.insert(name).second) << name << " is named twice";
  }
  for (const char* name : {"ZIB_ENDPOINT", "QAVR_ZIB_ENDPOINT", "KELMOR_ENDPOINT", "ZIB_PROFILE", "QAVR_ZIB_OUTPUT",
                           "KELMOR_ACCESS_TOKEN", "JOV_STORAGE_UNI_LOG", "NO_COLOR", "COLUMNS", "https_proxy"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
}

TEST(ServiceEnv, PointsEachSetAtTheServiceUnderItsOwnPrefix) {
  struct Case {
    Executable which;
    std::string prefix;
    std::optional<std::string> auth_mode;
  };
  const FakeServiceSettings service{"http://127.0.0.1:9", "cn-north-1", "AKTEST", "secret-test"};
  for (const Case& c : {Case{Executable::JovKelmorCli, "KELMOR_", "aksk"}, Case{Executable::JovZibCli, "ZIB_", {}},
                        Case{Executable::ZibCli, "QAVR_ZIB_", {}}}) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(settings_prefix(c.which), c.prefix);
    const EnvList env = service_env(c.which, service, "0");
    EXPECT_EQ(seen(env, c.prefix + "ENDPOINT"), "http://127.0.0.1:9");
    EXPECT_EQ(seen(env, c.prefix + "REGION"), "cn-north-1");
    EXPECT_EQ(seen(env, c.prefix + "ACCESS_KEY"), "AKTEST");
    EXPECT_EQ(seen(env, c.prefix + "SECRET_KEY"), "secret-test");
    EXPECT_EQ(seen(env, c.prefix + "MAX_RETRY_COUNT"), "0");
    // For the two sets without an auth mode this expects nullopt, so the variable must be removed,
    // not merely left out, which would give "<inherited>".
    EXPECT_EQ(seen(env, "KELMOR_AUTH_MODE"), c.auth_mode);
    EXPECT_EQ(seen(env, "ZIB_PROFILE"), std::nullopt) << "the shell's settings stay removed";
  }
}

TEST(ServiceEnv, LeavesTheRetryCountAloneWhenNoneIsGiven) {
  const EnvList env = service_env(Executable::JovZibCli, {"http://127.0.0.1:9", "cn-north-1", "AK", "secret"});
  EXPECT_EQ(seen(env, "ZIB_MAX_RETRY_COUNT"), "<inherited>");
}

TEST(RunJson, AsksForJsonWhateverTheEnvironmentAsks) {
  TempDir home;
  EnvList env = isolated_env();
  // Appended after the removals, this setting does reach the child, so the run shows that the
  // command-line option outranks it.
  env.emplace_back("ZIB_OUTPUT", "yaml");
  const CliRun run = run_json(Executable::JovZibCli, {"--describe"}, std::move(env), home.path(),
                              std::chrono::seconds(60), home.path());
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
  // With exceptions turned off, output that is not JSON parses to a discarded value. That is not
  // an object, so the test fails with the output shown and does not throw.
  EXPECT_TRUE(nlohmann::json::parse(run.stdout_data, nullptr, false).is_object()) << run.stdout_data.substr(0, 300);
}

}  // namespace
}  // namespace zib::testkit
