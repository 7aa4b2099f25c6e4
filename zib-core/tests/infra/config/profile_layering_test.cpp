#include <functional>

#include <gtest/gtest.h>

#include "infra/config/config_document.hpp"
#include "infra/config/profile_layering.hpp"
#include "infra/config/profile_resolution.hpp"

namespace zib::infra {
namespace {

Profile with(std::function<void(Profile&)> fill) {
  Profile profile;
  fill(profile);
  return profile;
}

TEST(ProfileLayering, MergeTakesEveryPresentOverlayField) {
  Profile base;
  base.region = "a";
  base.endpoint = "https://e";
  base.max_retry_count = 5;
  base.jov_zib.emplace().endpoint = "section-endpoint";
  Profile overlay;
  overlay.region = "";
  overlay.psm = "svc";
  overlay.progress_enabled = false;
  overlay.jov_zib.emplace().region = "r";

  const Profile merged = merge_profile_layers(base, overlay);
  EXPECT_EQ(merged.region, "");  // an empty text is a value
  EXPECT_EQ(merged.endpoint, "https://e");
  EXPECT_EQ(merged.psm, "svc");  // no endpoint rule here
  EXPECT_EQ(merged.max_retry_count, 5u);
  EXPECT_EQ(merged.progress_enabled, false);
  EXPECT_EQ(merged.jov_zib->region, "r");
  EXPECT_FALSE(merged.jov_zib->endpoint);  // sections are taken whole
  EXPECT_EQ(base.region, "a");
}

TEST(ProfileLayering, ServiceNameAndEndpointAcrossLayers) {
  struct Case {
    const char* name;
    Profile environment;
    Profile profile;
    Profile command_line;
    Profile expected;
  };
  const Case cases[] = {
      {"profile psm beats profile endpoint", {},
       with([](Profile& p) { p.endpoint = "https://e"; p.psm = "svc"; }), {},
       with([](Profile& p) { p.psm = "svc"; })},
      {"profile endpoint drops environment discovery",
       with([](Profile& p) { p.psm = "env-svc"; p.idc = "dc"; p.cluster = "c"; p.addr_family = "v4"; }),
       with([](Profile& p) { p.endpoint = "https://e"; }), {},
       with([](Profile& p) { p.endpoint = "https://e"; })},
      {"command-line endpoint beats profile psm",
       {}, with([](Profile& p) { p.psm = "svc"; p.idc = "dc"; }),
       with([](Profile& p) { p.endpoint = "https://cli"; }),
       with([](Profile& p) { p.endpoint = "https://cli"; })},
      {"command-line endpoint beats its own psm", {}, {},
       with([](Profile& p) { p.endpoint = "https://cli"; p.psm = "svc"; p.idc = "dc"; }),
       with([](Profile& p) { p.endpoint = "https://cli"; })},
      {"command-line psm beats profile endpoint", {},
       with([](Profile& p) { p.endpoint = "https://e"; p.region = "r"; }),
       with([](Profile& p) { p.psm = "svc"; }),
       with([](Profile& p) { p.psm = "svc"; p.region = "r"; })},
      {"blank psm does not displace the endpoint", {},
       with([](Profile& p) { p.endpoint = "https://e"; p.psm = "  "; }), {},
       with([](Profile& p) { p.endpoint = "https://e"; p.psm = "  "; })},
      {"lower layer keeps its own discovery options beside its endpoint", {},
       with([](Profile& p) { p.endpoint = "https://e"; p.idc = "dc"; }), {},
       with([](Profile& p) { p.endpoint = "https://e"; p.idc = "dc"; })},
      {"plain settings by precedence",
       with([](Profile& p) { p.region = "env"; p.max_retry_count = 7; p.account_id = "env-account"; }),
       with([](Profile& p) { p.region = "profile"; p.max_retry_count = 3; }),
       with([](Profile& p) { p.account_id = "cli-account"; }),
       with([](Profile& p) { p.region = "profile"; p.max_retry_count = 3; p.account_id = "cli-account"; })},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(finalize_runtime_profile(c.environment, c.profile, c.command_line), c.expected) << c.name;
  }
}

TEST(ProfileLayering, ProfileToRuntimeCarriesNoAccountIdOrSections) {
  auto config = parse_config_document(
      "[p]\nregion = \"r\"\n[p.jov-zib]\naccount_id = \"21\"\nendpoint = \"https://zib-x\"\n");
  ASSERT_TRUE(config);
  auto resolved = resolve_profile(*config, "p", ConfigSection::JovZib, ".");
  ASSERT_TRUE(resolved);
  const Profile layer = profile_to_runtime(*resolved);
  EXPECT_EQ(layer.region, "r");
  EXPECT_EQ(layer.endpoint, "https://zib-x");
  EXPECT_EQ(layer.control_endpoint, "https://zib-control-x");
  EXPECT_EQ(layer.max_retry_count, 3u);
  EXPECT_EQ(layer.request_timeout, 300u);
  EXPECT_EQ(layer.checkpoint_dir, "~/.zib/checkpoints");
  EXPECT_FALSE(layer.account_id);
  EXPECT_FALSE(layer.jov_zib);
  EXPECT_FALSE(layer.access_key_id);

  // The profile layer's defaults stand above the environment's values.
  Profile environment;
  environment.max_retry_count = 7;
  environment.account_id = "env";
  const Profile runtime = merge_profile_layers(merge_profile_layers(environment, layer), Profile{});
  EXPECT_EQ(runtime.max_retry_count, 3u);
  EXPECT_EQ(runtime.account_id, "env");
}

TEST(ProfileLayering, StoredCredentialsOverTheProfileLayer) {
  Profile layer;
  layer.access_key_id = "from-config";
  layer.secret_access_key = "config-secret";
  apply_credential_overrides(StoredCredentials{"from-credentials", std::nullopt, ""}, layer);
  EXPECT_EQ(layer.access_key_id, "from-credentials");
  EXPECT_EQ(layer.secret_access_key, "config-secret");
  EXPECT_EQ(layer.security_token, "");
}

TEST(ProfileLayering, ResolveWithoutCredentialsLeavesTheConfigurationAlone) {
  auto config = parse_config_document(
      "[p]\naccess_key_id = \"ENC:undecryptable\"\n[p.kelmor]\naccess_key_id = \"AK\"\n"
      "secret_access_key = \"ENC:x\"\n");
  ASSERT_TRUE(config);
  const ConfigFile before = *config;
  auto resolved = resolve_profile_without_credentials(*config, "p", ConfigSection::Kelmor, "/no-key");
  ASSERT_TRUE(resolved);  // nothing left to decrypt
  EXPECT_EQ(resolved->access_key_id, SourcedText::unset());
  EXPECT_EQ(resolved->secret_access_key, SourcedText::unset());
  EXPECT_EQ(*config, before);

  auto missing = resolve_profile_without_credentials(*config, "q", ConfigSection::Kelmor, "/no-key");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::ConfigMissing);
}

}  // namespace
}  // namespace zib::infra
