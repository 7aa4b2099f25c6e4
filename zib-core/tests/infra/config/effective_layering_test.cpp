#include "infra/config/effective_layering.hpp"

#include <gtest/gtest.h>

#include "infra/config/profile_layering.hpp"

namespace zib::infra {
namespace {

ResolvedProfile resolved_with(SourcedText region, SourcedText access_key) {
  ResolvedProfile profile;
  profile.profile_name = "work";
  profile.binary = "kelmor";
  profile.region = std::move(region);
  profile.access_key_id = std::move(access_key);
  profile.max_retry_count = {3u, ValueSource::Default};
  return profile;
}

Profile merged(const ProfileLayers& layers) {
  return merge_profile_layers(merge_profile_layers(layers.environment, layers.configured),
                              layers.command_line);
}

// Each value names the highest layer that supplied it; a value equal in two
// layers belongs to the higher one.
TEST(EffectiveLayering, ValuesNameTheLayerThatSuppliedThem) {
  struct Case {
    const char* name;
    ProfileLayers layers;
    ResolvedProfile resolved;
    SourcedText region;
    SourcedText access_key;
    SourcedValue<std::uint32_t> retries;
  };
  Profile shared_region;
  shared_region.region = "r-shared";
  shared_region.max_retry_count = 3u;
  Profile env;
  env.region = "r-env";
  env.access_key_id = "AK-env";
  env.max_retry_count = 7u;
  Profile env_same = env;
  env_same.region = "r-shared";
  Profile option;
  option.region = "r-option";
  Profile stored;
  stored.access_key_id = "AK-stored";
  Profile configured_with_stored = shared_region;
  configured_with_stored.access_key_id = "AK-stored";
  const SourcedText unset = SourcedText::unset();
  const Case cases[] = {
      {"environment alone", {env, {}, {}, {}}, resolved_with(unset, unset),
       {"r-env", ValueSource::Environment}, {"AK-env", ValueSource::Environment},
       {7u, ValueSource::Environment}},
      {"profile over environment, default included", {env, shared_region, {}, {}},
       resolved_with({"r-shared", ValueSource::Shared}, unset), {"r-shared", ValueSource::Shared},
       {"AK-env", ValueSource::Environment}, {3u, ValueSource::Default}},
      {"equal values belong to the profile", {env_same, shared_region, {}, {}},
       resolved_with({"r-shared", ValueSource::Shared}, unset), {"r-shared", ValueSource::Shared},
       {"AK-env", ValueSource::Environment}, {3u, ValueSource::Default}},
      {"stored key over environment", {env, configured_with_stored, {}, stored},
       resolved_with({"r-shared", ValueSource::Shared}, {"AK-config", ValueSource::BinaryOverride}),
       {"r-shared", ValueSource::Shared}, {"AK-stored", ValueSource::CredentialsFile},
       {3u, ValueSource::Default}},
      {"option over all", {env, shared_region, option, {}},
       resolved_with({"r-shared", ValueSource::Shared}, unset), {"r-option", ValueSource::Option},
       {"AK-env", ValueSource::Environment}, {3u, ValueSource::Default}},
      {"nothing", {}, resolved_with({"r-shared", ValueSource::Shared}, unset), unset, unset,
       SourcedValue<std::uint32_t>::unset()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedProfile shown = trace_effective_profile(c.resolved, c.layers, merged(c.layers));
    EXPECT_EQ(shown.region, c.region);
    EXPECT_EQ(shown.access_key_id, c.access_key);
    EXPECT_EQ(shown.max_retry_count, c.retries);
    EXPECT_EQ(shown.profile_name, "work");
  }
}

// Settings outside the runtime profile keep their resolved source; an
// account id is replaced only by one the runtime holds.
TEST(EffectiveLayering, SettingsOutsideTheRuntimeKeepTheirSource) {
  ResolvedProfile resolved = resolved_with(SourcedText::unset(), SourcedText::unset());
  resolved.auth_mode = SourcedText{"oauth", ValueSource::BinaryOverride};
  resolved.account_id = SourcedText{"acct-section", ValueSource::BinaryOverride};
  ProfileLayers layers;
  EXPECT_EQ(trace_effective_profile(resolved, layers, merged(layers)).account_id, resolved.account_id);
  layers.command_line.account_id = "acct-option";
  const ResolvedProfile shown = trace_effective_profile(resolved, layers, merged(layers));
  EXPECT_EQ(shown.account_id, (SourcedText{"acct-option", ValueSource::Option}));
  EXPECT_EQ(shown.auth_mode, resolved.auth_mode);
}

TEST(EffectiveLayering, OriginsInWords) {
  const SettingOrigins origins{"/h/.zib/config.toml", "/h/.zib/credentials.toml", "KELMOR"};
  const struct {
    ValueSource source;
    const char* field;
    const char* words;
  } cases[] = {
      {ValueSource::Shared, "region", "[work] in /h/.zib/config.toml"},
      {ValueSource::BinaryOverride, "region", "[work.kelmor] in /h/.zib/config.toml"},
      {ValueSource::CredentialsFile, "access_key_id", "credentials file /h/.zib/credentials.toml"},
      {ValueSource::Option, "control_endpoint", "--control-endpoint"},
      {ValueSource::Environment, "access_key_id", "environment variable KELMOR_ACCESS_KEY"},
      {ValueSource::Environment, "secret_access_key", "environment variable KELMOR_SECRET_KEY"},
      {ValueSource::Environment, "requesttimeout", "environment variable KELMOR_REQUESTTIMEOUT"},
      {ValueSource::Default, "max_retry_count", "built-in default"},
      {ValueSource::Derived, "control_endpoint", "derived from endpoint"},
      {ValueSource::Unset, "region", "not set"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe_setting_origin(c.source, c.field, "work", "kelmor", origins), c.words) << c.field;
  }
}

TEST(EffectiveLayering, TextSettingsReportHidesEndpointPasswords) {
  ResolvedProfile profile = resolved_with({"r", ValueSource::Shared}, SourcedText::unset());
  profile.endpoint = SourcedText{"https://user:pass@drive.example/v", ValueSource::Option};
  const nlohmann::json report = describe_text_settings(
      profile, {"region", "endpoint", "access_key_id"}, SettingOrigins{"/c", "/k", "ZIB"});
  EXPECT_EQ(report["endpoint"],
            (nlohmann::json{{"origin", "--endpoint"}, {"source", "Option"}, {"value", "https://user:[REDACTED]@drive.example/v"}}));
  EXPECT_EQ(report["region"]["origin"], "[work] in /c");
  EXPECT_FALSE(report.contains("access_key_id"));
}

}  // namespace
}  // namespace zib::infra

namespace zib::infra {
namespace {

TEST(EffectiveLayering, SigningNoteNamesRegionAndMaskedKey) {
  const SettingOrigins origins{"/c/config.toml", "/c/credentials.toml", "ZIB"};
  ResolvedProfile profile = resolved_with({"cn-north-1", ValueSource::Shared},
                                          {"AKLONGKEYID", ValueSource::Environment});
  EXPECT_EQ(signing_sources_note(profile, origins),
            " (signed with region 'cn-north-1' from [work] in /c/config.toml; access key '****EYID' "
            "from environment variable ZIB_ACCESS_KEY)");
  profile.access_key_id = SourcedText::unset();
  EXPECT_EQ(signing_sources_note(profile, origins),
            " (signed with region 'cn-north-1' from [work] in /c/config.toml)");
  profile.region = SourcedText::unset();
  EXPECT_EQ(signing_sources_note(profile, origins), std::nullopt);
}

}  // namespace
}  // namespace zib::infra
