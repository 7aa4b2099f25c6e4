#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "infra/config/config_document.hpp"
#include "infra/config/profile_resolution.hpp"
#include "infra/secrets/secret_value.hpp"
#include "infra/test_support.hpp"

namespace zib::infra {
namespace {

using namespace test_support;

ConfigFile parse(const std::string& text) {
  auto config = parse_config_document(text);
  EXPECT_TRUE(config) << text;
  return config ? *config : ConfigFile{};
}

Result<ResolvedProfile> resolve(const std::string& text, const std::string& name, ConfigSection section) {
  return resolve_profile(parse(text), name, section, "/nonexistent-key-dir");
}

TEST(ProfileResolution, MissingProfileListsTheAvailableOnes) {
  struct Case {
    std::string text;
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"[staging]\n[default]\n", "prod",
       "Profile 'prod' not found in config (available: [\"default\", \"staging\"])"},
      {"", "default", "Profile 'default' not found in config (available: [])"},
      {"[default]\n", "Default", "Profile 'Default' not found in config (available: [\"default\"])"},
      {"[\"we\\\"ird\\\\\\tname\"]\n", "x",
       "Profile 'x' not found in config (available: [\"we\\\"ird\\\\\\tname\"])"},
  };
  for (const auto& c : cases) {
    auto result = resolve(c.text, c.name, ConfigSection::JovZib);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::ConfigMissing);
    EXPECT_EQ(message_of(result.error()), c.message);
  }
}

TEST(ProfileResolution, NamespacesOfTheTwoObjectStorageSections) {
  const std::string only_jov = "[p.jov-zib]\nregion = \"r\"\n";
  for (auto kind : {ConfigSection::JovZib, ConfigSection::Kelmor, ConfigSection::ZibVector,
                    ConfigSection::ZibTable}) {
    EXPECT_TRUE(resolve(only_jov, "p", kind));
  }
  auto zib = resolve(only_jov, "p", ConfigSection::Zib);
  ASSERT_FALSE(zib);
  EXPECT_EQ(zib.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_EQ(message_of(zib.error()),
            "Profile 'p' contains [p.jov-zib] settings but no [p.zib] settings; `zib` will not "
            "consume the `jov-zib` namespace");

  for (const char* only_zib : {"[p.zib]\nregion = \"r\"\n", "[p.zib]\n"}) {
    auto jov = resolve(only_zib, "p", ConfigSection::JovZib);
    ASSERT_FALSE(jov);
    EXPECT_EQ(message_of(jov.error()),
              "Profile 'p' contains [p.zib] settings but no [p.jov-zib] settings; `jov-zib` will "
              "not consume the `zib` namespace");
  }
  EXPECT_TRUE(resolve("[p.zib]\n[p.jov-zib]\n", "p", ConfigSection::Zib));
}

TEST(ProfileResolution, EmptyProfileGetsTheBuiltInDefaults) {
  auto jov = resolve("[p]\n", "p", ConfigSection::JovZib);
  ASSERT_TRUE(jov);
  const SourcedText default_text = {"~/.zib/checkpoints", ValueSource::Default};
  EXPECT_EQ(jov->profile_name, "p");
  EXPECT_EQ(jov->binary, "jov-zib");
  EXPECT_EQ(jov->checkpoint_dir, default_text);
  EXPECT_EQ(jov->batch_report_dir, (SourcedText{"~/.zib/reports", ValueSource::Default}));
  EXPECT_EQ(jov->batch_report_format, (SourcedText{"csv", ValueSource::Default}));
  EXPECT_EQ(jov->progress_enabled, (SourcedValue<bool>{true, ValueSource::Default}));
  EXPECT_EQ(jov->checkpoint_threshold, (SourcedText{"20MB", ValueSource::Default}));
  EXPECT_EQ(jov->batch_concurrency, (SourcedValue<std::uint64_t>{16u, ValueSource::Default}));
  EXPECT_EQ(jov->list_concurrency.value, 4u);
  EXPECT_EQ(jov->multipart_concurrency.value, 4u);
  EXPECT_EQ(jov->progress_granularity.value, "part");
  EXPECT_EQ(jov->overwrite_strategy.value, "force");
  EXPECT_EQ(jov->max_retry_count, (SourcedValue<std::uint32_t>{3u, ValueSource::Default}));
  EXPECT_EQ(jov->requesttimeout.value, 300u);
  EXPECT_EQ(jov->connecttimeout.value, 10u);
  EXPECT_EQ(jov->maxconnections.value, 100u);
  EXPECT_EQ(jov->region, SourcedText::unset());
  EXPECT_EQ(jov->control_endpoint, SourcedText::unset());
  EXPECT_EQ(jov->auth_mode, SourcedText::unset());
  EXPECT_EQ(jov->account_id, SourcedText::unset());
  EXPECT_FALSE(jov->auth_endpoint);
  EXPECT_FALSE(jov->default_instance);
  EXPECT_FALSE(jov->default_space);
  EXPECT_FALSE(jov->access_token);
  EXPECT_FALSE(jov->refresh_token);

  auto table = resolve("[p]\n", "p", ConfigSection::ZibTable);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->binary, "zibtable");
  EXPECT_FALSE(table->checkpoint_dir.value);
  EXPECT_FALSE(table->progress_enabled.value);
  EXPECT_FALSE(table->batch_concurrency.value);
  EXPECT_FALSE(table->overwrite_strategy.value);
  EXPECT_EQ(table->max_retry_count.value, 3u);
  EXPECT_EQ(table->requesttimeout.value, 300u);
  EXPECT_EQ(table->connecttimeout.value, 10u);
  EXPECT_EQ(table->maxconnections.value, 100u);
  EXPECT_FALSE(table->account_id);
  EXPECT_FALSE(table->auth_mode);
}

// Where one setting comes from: profile, section, derived or nowhere.
TEST(ProfileResolution, PrecedenceOfProfileSectionAndDefaults) {
  using Field = std::function<SourcedText(const ResolvedProfile&)>;
  const Field region = [](const ResolvedProfile& r) { return r.region; };
  const Field access_key = [](const ResolvedProfile& r) { return r.access_key_id; };
  const Field control = [](const ResolvedProfile& r) { return r.control_endpoint; };
  const Field idc = [](const ResolvedProfile& r) { return r.idc; };
  const Field psm = [](const ResolvedProfile& r) { return r.psm; };
  const Field account = [](const ResolvedProfile& r) { return r.account_id.value_or(SourcedText{{"<absent>"}, ValueSource::Unset}); };
  const Field checkpoint = [](const ResolvedProfile& r) { return r.checkpoint_dir; };
  const auto unset = SourcedText::unset();
  const auto shared = [](const char* v) { return SourcedText{v, ValueSource::Shared}; };
  const auto section = [](const char* v) { return SourcedText{v, ValueSource::BinaryOverride}; };
  const auto derived = [](const char* v) { return SourcedText{v, ValueSource::Derived}; };

  struct Case {
    const char* name;
    std::string text;
    ConfigSection kind;
    Field field;
    SourcedText expected;
  };
  const std::string both_regions = "[p]\nregion = \"shared\"\n[p.jov-zib]\nregion = \"jov\"\n[p.kelmor]\n";
  const Case cases[] = {
      {"section region wins", both_regions, ConfigSection::JovZib, region, section("jov")},
      {"other section ignored", both_regions, ConfigSection::Kelmor, region, shared("shared")},
      {"empty section region is a value", "[p]\nregion = \"s\"\n[p.jov-zib]\nregion = \"\"\n",
       ConfigSection::JovZib, region, section("")},
      {"empty shared key is no key", "[p]\naccess_key_id = \"\"\n", ConfigSection::JovZib, access_key, unset},
      {"placeholder shared key is no key", "[p]\naccess_key_id = \"<YOUR_ACCESS_KEY_ID>\"\n",
       ConfigSection::JovZib, access_key, unset},
      {"half placeholder is a key", "[p]\naccess_key_id = \"<YOUR_ACCESS_KEY_ID\"\n",
       ConfigSection::JovZib, access_key, shared("<YOUR_ACCESS_KEY_ID")},
      {"section key wins", "[p]\naccess_key_id = \"AK1\"\n[p.jov-zib]\naccess_key_id = \"AK2\"\n",
       ConfigSection::JovZib, access_key, section("AK2")},
      {"section placeholder keeps the real key",
       "[p]\naccess_key_id = \"AK1\"\n[p.jov-zib]\naccess_key_id = \"<YOUR_ACCESS_KEY_ID>\"\n",
       ConfigSection::JovZib, access_key, shared("AK1")},
      {"empty section key keeps the real key",
       "[p]\naccess_key_id = \"AK1\"\n[p.kelmor]\naccess_key_id = \"\"\n", ConfigSection::Kelmor,
       access_key, shared("AK1")},
      {"table section key", "[p]\naccess_key_id = \"AK1\"\n[p.zibtable]\naccess_key_id = \"T\"\n",
       ConfigSection::ZibTable, access_key, section("T")},
      {"vector section key", "[p]\naccess_key_id = \"AK1\"\n[p.zibtable]\naccess_key_id = \"T\"\n",
       ConfigSection::ZibVector, access_key, shared("AK1")},
      {"control endpoint derived", "[p]\nendpoint = \"https://zib-east.example.com:8443/v\"\n",
       ConfigSection::JovZib, control, derived("https://zib-control-east.example.com:8443/v")},
      {"no control endpoint for other hosts", "[p]\nendpoint = \"https://storage.example.com\"\n",
       ConfigSection::JovZib, control, unset},
      {"section control endpoint", "[p]\nendpoint = \"https://zib-east.example.com\"\n[p.jov-zib]\ncontrol_endpoint = \"c\"\n",
       ConfigSection::JovZib, control, section("c")},
      {"empty control endpoint stays", "[p]\nendpoint = \"https://zib-east.example.com\"\n[p.jov-zib]\ncontrol_endpoint = \"\"\n",
       ConfigSection::JovZib, control, section("")},
      {"zib drops control endpoint", "[p]\nendpoint = \"https://zib-east.example.com\"\n[p.zib]\ncontrol_endpoint = \"c\"\n",
       ConfigSection::Zib, control, unset},
      {"zib idc without psm dropped", "[p.zib]\nidc = \"dc\"\n", ConfigSection::Zib, idc, unset},
      {"zib idc with psm kept", "[p.zib]\nidc = \"dc\"\npsm = \"\"\n", ConfigSection::Zib, idc, section("dc")},
      {"jov-zib psm dropped", "[p.jov-zib]\npsm = \"x\"\n", ConfigSection::JovZib, psm, unset},
      {"zib account id", "[p.zib]\naccount_id = \"21\"\n", ConfigSection::Zib, account, section("21")},
      {"kelmor account id from section only", "[p.kelmor]\n", ConfigSection::Kelmor, account, unset},
      {"kelmor account id", "[p.kelmor]\naccount_id = \"7\"\n", ConfigSection::Kelmor, account, section("7")},
      {"profile checkpoint dir", "[p]\ncheckpoint_dir = \"/c\"\n[p.kelmor]\n", ConfigSection::Kelmor,
       checkpoint, shared("/c")},
      {"section checkpoint dir", "[p]\ncheckpoint_dir = \"/c\"\n[p.zib]\ncheckpoint_dir = \"/z\"\n",
       ConfigSection::Zib, checkpoint, section("/z")},
      {"tables take no checkpoint dir default", "[p]\n", ConfigSection::ZibTable, checkpoint, unset},
  };
  for (const auto& c : cases) {
    auto resolved = resolve(c.text, "p", c.kind);
    ASSERT_TRUE(resolved) << c.name << ": " << message_of(resolved.error());
    EXPECT_EQ(c.field(*resolved), c.expected) << c.name;
  }
}

TEST(ProfileResolution, CallerProfileFieldsOutsideSections) {
  ConfigFile config;
  Profile& p = config.profiles["p"];
  p.account_id = "outside";
  p.psm = "from-layer";
  auto kelmor = resolve_profile(config, "p", ConfigSection::Kelmor, ".");
  ASSERT_TRUE(kelmor);
  EXPECT_EQ(kelmor->account_id, SourcedText::unset());
  auto zib = resolve_profile(config, "p", ConfigSection::Zib, ".");
  ASSERT_TRUE(zib);
  EXPECT_EQ(zib->account_id, (SourcedText{"outside", ValueSource::Shared}));
  EXPECT_EQ(zib->psm, (SourcedText{"from-layer", ValueSource::Shared}));
}

TEST(ProfileResolution, AuthenticationModes) {
  auto unified = resolve("[p.jov-zib]\nauth_mode = \" Unified \"\n", "p", ConfigSection::JovZib);
  ASSERT_TRUE(unified);
  EXPECT_EQ(unified->auth_mode, (SourcedText{"unified", ValueSource::BinaryOverride}));

  auto oauth = resolve("[p.jov-zib]\nauth_mode = \"OAuth\"\n", "p", ConfigSection::JovZib);
  ASSERT_FALSE(oauth);
  EXPECT_EQ(oauth.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_EQ(message_of(oauth.error()), "invalid jov-zib auth_mode 'OAuth': expected aksk or unified");

  auto kelmor = resolve("[p.kelmor]\nauth_mode = \"OAuth\"\n", "p", ConfigSection::Kelmor);
  ASSERT_TRUE(kelmor);
  EXPECT_EQ(kelmor->auth_mode, (SourcedText{"oauth", ValueSource::BinaryOverride}));

  auto bad = resolve("[p.kelmor]\nauth_mode = \"sso\"\n", "p", ConfigSection::Kelmor);
  ASSERT_FALSE(bad);
  EXPECT_EQ(message_of(bad.error()), "invalid Kelmor auth_mode 'sso': expected aksk, oauth, or unified");

  // The object-storage section's mode means nothing to the drive set.
  EXPECT_TRUE(resolve("[p.jov-zib]\nauth_mode = \"whatever\"\n", "p", ConfigSection::Kelmor));
}

TEST(ProfileResolution, StoredCredentialsAreDecryptedWithTheFolderKey) {
  TempDir temp;
  auto key = load_or_create_master_key(temp.path());
  ASSERT_TRUE(key);
  const std::string sealed = *encrypt_enc_value(*key, "SECRET-KEY");
  ConfigFile config;
  config.profiles["p"].secret_access_key = sealed;
  config.profiles["p"].jov_zib.emplace().access_key_id = *encrypt_enc_value(*key, "AKID");
  config.profiles["p"].security_token = "enc:not-stored";

  auto resolved = resolve_profile(config, "p", ConfigSection::JovZib, temp.path());
  ASSERT_TRUE(resolved) << message_of(resolved.error());
  EXPECT_EQ(resolved->secret_access_key, (SourcedText{"SECRET-KEY", ValueSource::Shared}));
  EXPECT_EQ(resolved->access_key_id, (SourcedText{"AKID", ValueSource::BinaryOverride}));
  EXPECT_EQ(resolved->security_token, (SourcedText{"enc:not-stored", ValueSource::Shared}));
  EXPECT_EQ(config.profiles["p"].secret_access_key, sealed);  // the configuration is not changed

  config.profiles["p"].security_token = "ENC:";
  auto short_value = resolve_profile(config, "p", ConfigSection::JovZib, temp.path());
  ASSERT_FALSE(short_value);
  // The message names the value, its table and how to replace it.
  EXPECT_EQ(message_of(short_value.error()),
            "Cannot decrypt security_token of [p] in the configuration file in " + temp.path().string() +
                ": Ciphertext too short (missing nonce/tag). Remove it from the configuration file and store it "
                "with `jov-zib-cli config set p.jov-zib.security_token -` (it reads the value from standard input).");
  config.profiles["p"].security_token.reset();
  config.profiles["p"].zibtable.emplace().access_key_id = "ENC:";
  auto table_value = resolve_profile(config, "p", ConfigSection::ZibTable, temp.path());
  ASSERT_FALSE(table_value);
  EXPECT_EQ(message_of(table_value.error()),
            "Cannot decrypt access_key_id of [p.zibtable] in the configuration file in " + temp.path().string() +
                ": Ciphertext too short (missing nonce/tag). Remove it from the configuration file.");
}

TEST(ProfileResolution, StoredCredentialWithoutKeyFailsAndCreatesNothing) {
  TempDir temp;
  ConfigFile config;
  config.profiles["p"].secret_access_key = "ENC:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  auto resolved = resolve_profile(config, "p", ConfigSection::JovZib, temp / ".zib");
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_NE(message_of(resolved.error()).find("Master key not found at"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(temp / ".zib"));
}

TEST(ProfileResolution, ErrorsComeInTheOrderOfTheChecks) {
  const std::string text = "[p.zib]\n[p.kelmor]\nauth_mode = \"bad\"\nsecret_access_key = \"ENC:\"\n";
  EXPECT_EQ(message_of(resolve(text, "q", ConfigSection::Kelmor).error()).rfind("Profile 'q' not found", 0), 0u);
  EXPECT_EQ(message_of(resolve(text, "p", ConfigSection::JovZib).error()).rfind("Profile 'p' contains [p.zib]", 0), 0u);
  EXPECT_EQ(message_of(resolve(text, "p", ConfigSection::Kelmor).error()).rfind("invalid Kelmor auth_mode", 0), 0u);
}

TEST(DeriveControlEndpoint, Rules) {
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"https://zib-east.example.com:8443/path", "https://zib-control-east.example.com:8443/path"},
      {"  zib-cn.example.com/a/b  ", "zib-control-cn.example.com/a/b"},
      {"zib-", "zib-control-"},
      {"http://zib-x", "http://zib-control-x"},
      {"ZIB-east.example.com", std::nullopt},
      {"https://storage.example.com/zib-x", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [endpoint, expected] : cases) {
    EXPECT_EQ(derive_control_endpoint(endpoint), expected) << endpoint.value_or("<none>");
  }
}

TEST(ConfigDirOf, ParentOrCurrent) {
  EXPECT_EQ(config_dir_of("config.toml"), ".");
  EXPECT_EQ(config_dir_of("/home/u/.zib/config.toml"), "/home/u/.zib");
  EXPECT_EQ(config_dir_of("rel/c.toml"), "rel");
}

TEST(ResolvedProfileJson, KeysValuesAndOmissions) {
  auto kelmor = resolve("[p]\nregion = \"r\"\n[p.kelmor]\nauth_mode = \"oauth\"\n", "p", ConfigSection::Kelmor);
  ASSERT_TRUE(kelmor);
  const auto json = agent::to_json(*kelmor);
  EXPECT_EQ(json["region"], (nlohmann::json{{"source", "Shared"}, {"value", "r"}}));
  EXPECT_EQ(json["auth_mode"], (nlohmann::json{{"source", "BinaryOverride"}, {"value", "oauth"}}));
  EXPECT_EQ(json["endpoint"], (nlohmann::json{{"source", "Unset"}, {"value", nullptr}}));
  EXPECT_EQ(json["max_retry_count"], (nlohmann::json{{"source", "Default"}, {"value", 3}}));
  EXPECT_EQ(json["progress_enabled"]["value"], true);
  EXPECT_EQ(json["default_space"]["source"], "Unset");
  EXPECT_EQ(json["binary"], "kelmor");
  for (const char* omitted : {"psm", "idc", "cluster", "addr_family", "control_endpoint", "access_token", "refresh_token"}) {
    EXPECT_FALSE(json.contains(omitted)) << omitted;
  }
  EXPECT_EQ(json.size(), 26u);

  auto jov = resolve("[p]\nendpoint = \"https://zib-a\"\n", "p", ConfigSection::JovZib);
  const auto jov_json = agent::to_json(*jov);
  EXPECT_EQ(jov_json["control_endpoint"], (nlohmann::json{{"source", "Derived"}, {"value", "https://zib-control-a"}}));
  EXPECT_FALSE(jov_json.contains("auth_endpoint"));
}

}  // namespace
}  // namespace zib::infra
