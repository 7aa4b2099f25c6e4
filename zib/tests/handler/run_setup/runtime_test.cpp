/*
 * Checks how a runtime is put together from command-line arguments, a configuration file,
 * environment variables and the chosen command set. The fixture starts each test with an empty
 * file and no object-storage variables, and each test then adds the sources it needs. Settings can
 * build up within a test, so the order of its steps matters. Building and asking for a client are
 * separate steps, and some errors appear only at the second.
 */
#include "zib/src/handler/run_setup/runtime.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

using platform::env::EnvGuard;

// Clears every object-storage variable for the test and points the
// configuration at a temporary folder.
class RuntimeTest : public testing::Test {
 protected:
  RuntimeTest() {
    for (const auto& [name, value] : platform::env::snapshot()) {
      // A ZIB_REGION left over from the caller's shell would otherwise fill in values that the
      // tests expect to be missing.
      if (name.starts_with("ZIB_") || name.starts_with("QAVR_ZIB_")) {
        guards_.push_back(EnvGuard::unset(name));
      }
    }
    args_.config_path = dir_ / "config.toml";
    testkit::write_file_text(*args_.config_path, "");
  }

  void set_env(std::string_view name, std::string_view value) {
    // The guard is stored in the fixture so that it lives until the test ends, not just until this
    // call returns.
    guards_.push_back(EnvGuard::set(name, value));
  }
  void write_config(std::string_view text) { testkit::write_file_text(*args_.config_path, text); }

  platform::Expected<ZibRuntime, agent::CliError> build(agent::CommandSetKind command_set) {
    return build_runtime(args_, command_set, [this](const std::string& name) {
      // Each requested name is recorded, so a test can check how often a provider was asked for.
      // The lookup handed back fails with an error, so no test depends on a real sign-in.
      provider_requests_.push_back(name);
      return infra::UnifiedCredentialLookup([] { return infra::UnifiedLookupResult(
          platform::Unexpected(agent::CliError::auth_failed("no sign-in in tests"))); });
    });
  }

  testkit::TempDir dir_;
  std::vector<EnvGuard> guards_;
  agent::GlobalArgs args_ = agent::global_args_default();
  std::vector<std::string> provider_requests_;
};

TEST_F(RuntimeTest, EmptyProfileNameFailsFirst) {
  args_.profile = "";
  // Two faults are set up at once, an empty name and a file that does not exist. The expected
  // message shows that the name is checked first.
  args_.config_path = dir_ / "missing.toml";
  const auto runtime = build(agent::CommandSetKind::ObjectStorage);
  ASSERT_FALSE(runtime);
  EXPECT_EQ(*runtime.error().text(), "Invalid profile name: profile must not be empty");
}

TEST_F(RuntimeTest, DefaultProfileWithoutConfigIsEmptyAndTheClientReportsTheEndpoint) {
  const auto runtime = build(agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(runtime) << agent::fmt_cli_error(runtime.error());
  EXPECT_EQ(runtime->profile, infra::Profile{});
  EXPECT_EQ(runtime->auth_mode, ZibAuthMode::Aksk);
  EXPECT_EQ(runtime->command_set, agent::CommandSetKind::ObjectStorage);
  EXPECT_FALSE(runtime->credential_provider);
  // Building succeeds without an endpoint or keys; the failure comes only when a client is
  // requested.
  EXPECT_FALSE(runtime->client(args_, "zib"));
}

TEST_F(RuntimeTest, UnknownProfileIsForgivenOnlyWithEnvironmentValues) {
  write_config("[other]\nregion = \"r-other\"\n");
  args_.profile = "work";
  const auto missing = build(agent::CommandSetKind::ObjectStorage);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::ConfigMissing);
  // The file still has no "work" section. This one variable is enough for the build to succeed,
  // and its value becomes the region.
  set_env("ZIB_REGION", "r-env");
  const auto from_env = build(agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(from_env) << agent::fmt_cli_error(from_env.error());
  EXPECT_EQ(from_env->profile.region, "r-env");
}

TEST_F(RuntimeTest, CommandLineOverProfileOverEnvironment) {
  // Each step adds a stronger source and leaves the weaker ones in place, so the region goes from
  // r-env to r-profile to r-cli.
  set_env("ZIB_REGION", "r-env");
  EXPECT_EQ(build(agent::CommandSetKind::ObjectStorage)->profile.region, "r-env");
  write_config("[default]\nregion = \"r-profile\"\nendpoint = \"https://zib.example.com\"\n");
  EXPECT_EQ(build(agent::CommandSetKind::ObjectStorage)->profile.region, "r-profile");
  args_.region = "r-cli";
  EXPECT_EQ(build(agent::CommandSetKind::ObjectStorage)->profile.region, "r-cli");
}

TEST_F(RuntimeTest, UnifiedModeDropsStoredKeysAndSharesOneProvider) {
  set_env("ZIB_ACCESS_KEY", "AK-env");
  set_env("ZIB_REGION", "r");
  args_.jov_zib_auth_mode = "unified";
  const auto runtime = build(agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(runtime) << agent::fmt_cli_error(runtime.error());
  EXPECT_EQ(runtime->auth_mode, ZibAuthMode::Unified);
  EXPECT_EQ(runtime->auth_mode_source, AuthModeSource::CommandLine);
  EXPECT_FALSE(runtime->profile.access_key_id);
  EXPECT_TRUE(runtime->credential_provider);
  // The single entry shows that the build asked for one provider, under the default profile's
  // name.
  EXPECT_EQ(provider_requests_, std::vector<std::string>{"default"});

  // The change is made on a copy. Unified mode without a provider must give an error from
  // client().
  auto broken = *runtime;
  broken.credential_provider.reset();
  const auto client = broken.client(args_, "zib");
  ASSERT_FALSE(client);
  EXPECT_EQ(*client.error().text(), "ZIB runtime authentication invariant violated");
}

TEST_F(RuntimeTest, AuthModeSourcesInOrder) {
  // Upper case and the trailing space are deliberate: the mode is still read as unified.
  write_config("[default.jov-zib]\nauth_mode = \"UNIFIED \"\n");
  auto config_runtime = build(agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(config_runtime) << agent::fmt_cli_error(config_runtime.error());
  EXPECT_EQ(config_runtime->auth_mode, ZibAuthMode::Unified);
  EXPECT_EQ(config_runtime->auth_mode_source, AuthModeSource::ProfileConfig);

  // The file is emptied so that ZIB_AUTH_MODE is the only source left.
  write_config("");
  set_env("ZIB_AUTH_MODE", "oauth");
  const auto bad = build(agent::CommandSetKind::ObjectStorage);
  ASSERT_FALSE(bad);
  EXPECT_EQ(*bad.error().text(),
            "invalid jov-zib auth mode 'oauth' from ZIB_AUTH_MODE; expected aksk or unified");
  EXPECT_TRUE(build(agent::CommandSetKind::Compatibility));  // the internal set never reads it
  // The variable still holds "oauth", yet the build succeeds: with a mode on the command line, the
  // bad value is not reported.
  args_.jov_zib_auth_mode = "aksk";
  EXPECT_EQ(build(agent::CommandSetKind::ObjectStorage)->auth_mode_source, AuthModeSource::CommandLine);
  EXPECT_EQ(parse_auth_mode(" Aksk", "x").value(), ZibAuthMode::Aksk);
}

TEST_F(RuntimeTest, DiscoveryOptionsNeedAServiceNameOnTheInternalSurface) {
  // One of the three discovery options is enough for the error, whose text names them all.
  args_.idc = "idc-1";
  const auto missing = build(agent::CommandSetKind::Compatibility);
  ASSERT_FALSE(missing);
  EXPECT_EQ(*missing.error().text(),
            "--idc, --cluster, and --addr-family require --psm or a configured "
            "QAVR_ZIB_PSM/[profile.zib].psm");
  // The service name may come from the environment; idc stays set from above.
  set_env("QAVR_ZIB_PSM", "svc.zib");
  EXPECT_TRUE(build(agent::CommandSetKind::Compatibility));
  EXPECT_TRUE(build(agent::CommandSetKind::ObjectStorage));  // not checked on the public set
}

}  // namespace
}  // namespace zib::jovzib::handler
