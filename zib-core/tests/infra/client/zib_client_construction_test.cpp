// Building a ZibClient from a profile: endpoint, discovery, region, keys and
// the settings that choose the signing scheme.

#include <gtest/gtest.h>

#include "infra/user_agent/user_agent.hpp"
#include "infra/client/zib_client.hpp"

namespace zib::infra {
namespace {


// Builds clients from profiles and checks what the build derives, defaults or refuses, without
// sending a request. The tests start from this profile, which holds only a key pair, or from an
// empty one, and add one setting at a time, so the error text also shows which check comes first.
// Two helpers reduce a failed build to its text or its remedy, while the other tests keep the
// client and ask for its endpoint, region, mode and credentials.
Profile keyed_profile() {
  Profile profile;
  profile.access_key_id = "ak";
  profile.secret_access_key = "sk";
  return profile;
}

// An empty string stands for a successful build. A failure is expected to carry a text, since that
// is unwrapped without a check.
std::string build_error(const Profile& profile, bool compat) {
  auto client = ZibClient::from_profile(profile, "zib", compat, agent::new_request_tracker(), "", std::nullopt);
  if (client) return "";
  return *client.error().text();
}

// Remedy::None comes back both for a successful build and for an error with no remedy, so a None
// result alone does not show that the build failed.
agent::Remedy build_remedy(const Profile& profile, bool compat) {
  auto client = ZibClient::from_profile(profile, "zib", compat, agent::new_request_tracker(), "", std::nullopt);
  return client ? agent::Remedy::None : client.error().remedy();
}

TEST(ZibClientConstruction, EndpointAndRegion) {
  Profile profile = keyed_profile();
  profile.endpoint = " zib-cn-north-1.example.net ";
  auto client = ZibClient::from_profile(profile, "zib", false, agent::new_request_tracker(), "", std::nullopt);
  ASSERT_TRUE(client);
  EXPECT_EQ((*client)->service_endpoint(), "https://zib-cn-north-1.example.net");
  EXPECT_EQ((*client)->region(), "cn-north-1");
  EXPECT_EQ((*client)->max_retry_count(), 3u);

  // An address carries no region in its name, so one must be set, and a region made of blanks
  // counts as unset.
  profile.endpoint = "http://127.0.0.1:9000";
  EXPECT_EQ(build_error(profile, false), "region is required");
  profile.region = "  ";
  EXPECT_EQ(build_error(profile, false), "region is required");
  profile.region = " r1 ";
  // Zero is a real choice meaning no retries and must not be replaced by the default of 3.
  profile.max_retry_count = 0;
  auto explicit_region = ZibClient::from_profile(profile, "zib", false, nullptr, "", std::nullopt);
  ASSERT_TRUE(explicit_region);
  EXPECT_EQ((*explicit_region)->region(), "r1");
  EXPECT_EQ((*explicit_region)->max_retry_count(), 0u);
}

TEST(ZibClientConstruction, MissingSettings) {
  Profile profile = keyed_profile();
  profile.region = "r1";
  EXPECT_EQ(build_error(profile, false),
            "endpoint is required; configure --endpoint, the active profile endpoint, or ZIB_ENDPOINT");
  EXPECT_EQ(build_error(profile, true),
            "endpoint or psm is required; configure the active profile or a QAVR_ZIB_* environment variable");
  // A psm can stand in for the endpoint only in compat mode; outside it the same profile still
  // fails for lack of an endpoint.
  profile.psm = "svc";
  EXPECT_EQ(build_error(profile, false),
            "endpoint is required; configure --endpoint, the active profile endpoint, or ZIB_ENDPOINT");
  EXPECT_EQ(build_error(profile, true), "");
  // With only a psm there is no host name to read the region from, so it has to be set explicitly.
  profile.region.reset();
  EXPECT_EQ(build_error(profile, true), "region is required");
  profile.region = "r1";
  profile.addr_family = "ipv6";
  EXPECT_EQ(build_error(profile, true), "Invalid addr_family 'ipv6'; expected v4, v6, or dual-stack");

  Profile no_keys;
  // The region r1 comes from this host name, so the build gets as far as the keys.
  no_keys.endpoint = "https://zib-r1.example.net";
  EXPECT_EQ(build_error(no_keys, false), "access_key_id is required");
  // Only an unset key is an error. An empty string passes the check, so the complaint moves on to
  // the secret and then ends.
  no_keys.access_key_id = "";
  EXPECT_EQ(build_error(no_keys, false), "secret_access_key is required");
  no_keys.secret_access_key = "";
  EXPECT_EQ(build_error(no_keys, false), "");
}

TEST(ZibClientConstruction, AMissingSettingNamesItsRemedy) {
  Profile profile = keyed_profile();
  profile.region = "r1";
  EXPECT_EQ(build_remedy(profile, false), agent::Remedy::SetEndpoint);
  EXPECT_EQ(build_remedy(profile, true), agent::Remedy::SetEndpoint);
  profile.region.reset();
  profile.endpoint = "http://127.0.0.1:9000";
  EXPECT_EQ(build_remedy(profile, false), agent::Remedy::SetRegion);
  Profile no_keys;
  no_keys.endpoint = "https://zib-r1.example.net";
  EXPECT_EQ(build_remedy(no_keys, false), agent::Remedy::None);
}

TEST(ZibClientConstruction, CompatModeFromTheRunSurfaceAndUnifiedNever) {
  Profile profile = keyed_profile();
  profile.region = "r1";
  profile.psm = "svc";
  {
    // The compatibility command set switches compat mode on for static credentials. The profile
    // has a psm and no endpoint here, so the client holds a resolver and reports the placeholder
    // address.
    const agent::RunContext compatibility{.set = agent::CommandSetKind::Compatibility};
    auto client = ZibClient::with_static_credentials(profile, "zib", compatibility, nullptr);
    ASSERT_TRUE(client);
    EXPECT_TRUE((*client)->compat_mode());
    EXPECT_TRUE((*client)->resolver());
    EXPECT_EQ((*client)->service_endpoint(), kPlaceholderEndpoint);

    // The unified client is not in compat mode even under the same run context, so a psm alone
    // would not do and an endpoint is needed.
    profile.endpoint = "https://zib-r1.example.net";
    const UnifiedCredentialLookup lookup([] { return UnifiedLookupResult(UnifiedCredentials{"a", "s", "", "p"}); });
    auto unified = ZibClient::with_unified_credentials(profile, "zib", compatibility, nullptr, lookup);
    ASSERT_TRUE(unified);
    EXPECT_FALSE((*unified)->compat_mode());
    EXPECT_EQ((*unified)->resolve_request_credentials()->scheme, SigningScheme::V4);
  }
  const agent::RunContext object_storage{.set = agent::CommandSetKind::ObjectStorage};
  auto client = ZibClient::with_static_credentials(profile, "zib", object_storage, nullptr);
  ASSERT_TRUE(client);
  EXPECT_FALSE((*client)->compat_mode());
  EXPECT_EQ((*client)->resolve_request_credentials()->scheme, SigningScheme::V4);
}

TEST(ZibClientConstruction, SecurityTokenRulesPerSource) {
  Profile profile = keyed_profile();
  profile.endpoint = "https://zib-r1.example.net";
  profile.security_token = "";
  auto client = ZibClient::from_profile(profile, "zib", false, nullptr, "", std::nullopt);
  ASSERT_TRUE(client);
  // An empty token from the profile is kept as an empty string, while an empty token from a
  // unified login is dropped. The two sources must not share one rule.
  EXPECT_EQ((*client)->resolve_request_credentials()->security_token, std::optional<std::string>(""));
  const RequestSigner unified =
      build_request_signer(SigningScheme::V4, "r1", "zib", UnifiedCredentials{"a", "s", "", "p"});
  EXPECT_FALSE(unified.security_token);
}

TEST(ZibClientConstruction, UserAgentCarriesTheRunsProductName) {
  struct Case {
    std::string_view name;
    std::string_view agent;
  };
  // The name is only tested for being blank and is otherwise used as it stands: " agent " keeps
  // both blanks, even the one before the slash. A blank or empty name gives the default.
  const Case cases[] = {{" agent ", " agent /v1.0.2"},
                        {"jov-zib-cli", "jov-zib-cli/v1.0.2"},
                        {"   ", "jov-storage-uni-cli/v1.0.2"},
                        {"", "jov-storage-uni-cli/v1.0.2"}};
  for (const Case& c : cases) EXPECT_EQ(user_agent(c.name), c.agent) << c.name;
}

}  // namespace
}  // namespace zib::infra
