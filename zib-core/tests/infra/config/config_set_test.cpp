/*
 * Checks how set_config_value stores one text value under a path of one to three segments. A
 * single key goes to the profile `default`, two segments name the profile and the key, and three
 * put an override section between them. The text is converted to the type of the key, and a
 * refusal is a ValidationError whose message is compared word for word. Names are looser here than
 * in a document: `jovzib`, `zibtables` and some hyphenated keys are accepted as well.
 */
#include <functional>

#include <gtest/gtest.h>

#include "infra/config/config_set.hpp"
#include "infra/test_support.hpp"

namespace zib::infra {
namespace {

using namespace test_support;
// Booleans and auth modes ignore case and surrounding spaces, so ` Unified ` is stored as
// `unified`. Counts may carry a plus sign. Other text is stored exactly as given: the secret `
// plain ` keeps its spaces, since trimming could corrupt a credential, and an empty region is
// stored as an empty string.
TEST(ConfigSet, StoresConvertedValues) {
  struct Case {
    std::vector<std::string> path;
    std::string value;
    // Each row brings its own predicate, because the fields differ in type and sit in different
    // sections.
    std::function<bool(const ConfigFile&)> holds;
  };
  const Case cases[] = {
      {{"region"}, "cn-north", [](const ConfigFile& c) { return c.profiles.at("default").region == "cn-north"; }},
      {{"work", "region"}, "", [](const ConfigFile& c) { return c.profiles.at("work").region == ""; }},
      {{"work", "jov_zib", "auth_mode"}, " Unified ",
       [](const ConfigFile& c) { return c.profiles.at("work").jov_zib->auth_mode == "unified"; }},
      {{"work", "kelmor", "auth_mode"}, "OAUTH",
       [](const ConfigFile& c) { return c.profiles.at("work").kelmor->auth_mode == "oauth"; }},
      {{"work", "kelmor", "batch-concurrency"}, "+8",
       [](const ConfigFile& c) { return c.profiles.at("work").kelmor->batch_concurrency == 8u; }},
      {{"work", "max_retry_count"}, "0", [](const ConfigFile& c) { return c.profiles.at("work").max_retry_count == 0u; }},
      {{"work", "max_retry_count"}, "4294967295",
       [](const ConfigFile& c) { return c.profiles.at("work").max_retry_count == 4294967295u; }},
      {{"work", "progress_enabled"}, "YES", [](const ConfigFile& c) { return c.profiles.at("work").progress_enabled == true; }},
      {{"work", "progress_enabled"}, " off ", [](const ConfigFile& c) { return c.profiles.at("work").progress_enabled == false; }},
      {{"work", "request_timeout"}, "30", [](const ConfigFile& c) { return c.profiles.at("work").request_timeout == 30u; }},
      {{"work", "requesttimeout"}, "18446744073709551615",
       [](const ConfigFile& c) { return c.profiles.at("work").request_timeout == UINT64_MAX; }},
      {{"work", "zibtables", "max_connections"}, "9",
       [](const ConfigFile& c) { return c.profiles.at("work").zibtable->max_connections == 9u; }},
      {{"work", "zibvector", "region"}, "r1", [](const ConfigFile& c) { return c.profiles.at("work").zibvector->region == "r1"; }},
      {{"work", "zib", "addr-family"}, "v6", [](const ConfigFile& c) { return c.profiles.at("work").zib->addr_family == "v6"; }},
      {{"work", "jovzib", "account_id"}, "21", [](const ConfigFile& c) { return c.profiles.at("work").jov_zib->account_id == "21"; }},
      {{"work", "kelmor", "default_instance"}, "i", [](const ConfigFile& c) { return c.profiles.at("work").kelmor->default_instance == "i"; }},
      {{"work", "secret_access_key"}, " plain ", [](const ConfigFile& c) { return c.profiles.at("work").secret_access_key == " plain "; }},
  };
  for (const auto& c : cases) {
    // Each row starts from an empty configuration, so the call has to create the profile and the
    // override section itself. The value 18446744073709551615 is stored here, although the writer
    // later refuses counts above the signed 64-bit range.
    ConfigFile config;
    auto result = set_config_value(config, c.path, c.value);
    ASSERT_TRUE(result) << c.path.back() << ": " << message_of(result.error());
    EXPECT_TRUE(c.holds(config)) << c.path.back() << "=" << c.value;
  }
}

// The second call must reuse the existing section; building a new one would lose the region set by
// the first.
TEST(ConfigSet, KeepsOtherFieldsOfTheTarget) {
  ConfigFile config;
  ASSERT_TRUE(set_config_value(config, {"p", "jov-zib", "region"}, "r"));
  ASSERT_TRUE(set_config_value(config, {"p", "jov-zib", "endpoint"}, "e"));
  EXPECT_EQ(config.profiles.at("p").jov_zib->region, "r");
  EXPECT_EQ(config.profiles.at("p").jov_zib->endpoint, "e");
}

// Messages repeat the value and the key as typed, such as `' 0 '` and `batch-concurrency`, not
// their trimmed or normalised forms. auth_mode under `zib` is refused with a pointer to jov-zib
// whatever the value is. Kelmor accepts `oauth`, jov-zib does not.
TEST(ConfigSet, Refusals) {
  // The message lists the keys in the order the writer uses and in their canonical spelling, so a
  // new shared key has to be added here too.
  const std::string shared_keys =
      "Valid keys: region, access_key_id, secret_access_key, security_token, endpoint, "
      "checkpoint_dir, batch_report_dir, batch_report_format, progress_enabled, "
      "checkpoint_threshold, batch_concurrency, list_concurrency, multipart_concurrency, "
      "progress_granularity, overwrite_strategy, max_retry_count, requesttimeout, "
      "connecttimeout, maxconnections";
  struct Case {
    std::vector<std::string> path;
    // Zero shows the two count rules: ` 0 ` is refused for batch_concurrency, which needs a
    // positive number, while max_retry_count takes 0. The upper limits differ too: 4294967296 is
    // one too many for the 32-bit retry count, and 18446744073709551616 is one too many for the
    // 64-bit timeout.
    std::string value;
    std::string message;
  };
  const Case cases[] = {
      {{"a", "b", "c", "d"}, "v", "Invalid config key path: [\"a\", \"b\", \"c\", \"d\"] (expected 1-3 segments)"},
      {{}, "v", "Invalid config key path: [] (expected 1-3 segments)"},
      {{"work", "s3", "region"}, "v", "Unknown binary 's3'. Valid: zib, jov-zib, zibvector, zibtable, kelmor"},
      {{"work", "Zib", "region"}, "v", "Unknown binary 'Zib'. Valid: zib, jov-zib, zibvector, zibtable, kelmor"},
      {{"work", "zib", "auth_mode"}, "whatever", "auth_mode is not supported by zib; use the jov-zib config namespace"},
      {{"work", "auth_mode"}, "aksk", "Unknown shared config key 'auth_mode'. " + shared_keys},
      {{"work", "request-timeout"}, "1", "Unknown shared config key 'request-timeout'. " + shared_keys},
      {{"work", "psm"}, "p", "Unknown shared config key 'psm'. " + shared_keys},
      {{"work", "zib", "request-timeout"}, "1", "Unknown zib override key 'request-timeout'"},
      {{"work", "jov-zib", "auth_endpoint"}, "a", "Unknown zib override key 'auth_endpoint'"},
      {{"work", "kelmor", "psm"}, "p", "Unknown kelmor override key 'psm'"},
      {{"work", "zibtable", "checkpoint_dir"}, "/c", "Unknown zibtable override key 'checkpoint_dir'"},
      {{"work", "zibvector", "auth_mode"}, "aksk", "Unknown zibvector override key 'auth_mode'"},
      {{"work", "batch_concurrency"}, " 0 ", "invalid value ' 0 ' for batch_concurrency: expected a positive integer"},
      {{"work", "batch-concurrency"}, "-1", "invalid value '-1' for batch-concurrency: expected a positive integer"},
      {{"work", "requesttimeout"}, "18446744073709551616",
       "invalid value '18446744073709551616' for requesttimeout: expected a positive integer"},
      {{"work", "maxconnections"}, "+", "invalid value '+' for maxconnections: expected a positive integer"},
      {{"work", "max_retry_count"}, "4294967296", "invalid value '4294967296' for max_retry_count: expected an unsigned integer"},
      {{"work", "max_retry_count"}, "", "invalid value '' for max_retry_count: expected an unsigned integer"},
      {{"work", "progress_enabled"}, "enabled", "invalid boolean value 'enabled': expected true/false"},
      {{"work", "jov-zib", "auth_mode"}, "OAuth", "invalid jov-zib auth_mode 'OAuth': expected aksk or unified"},
      {{"work", "kelmor", "auth_mode"}, " sso", "invalid Kelmor auth_mode ' sso': expected aksk, oauth, or unified"},
  };
  for (const auto& c : cases) {
    ConfigFile config;
    auto result = set_config_value(config, c.path, c.value);
    // The message labels the row here because one row has an empty path, on which back() must not
    // be called.
    ASSERT_FALSE(result) << c.message;
    EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::ValidationError);
    EXPECT_EQ(message_of(result.error()), c.message);
  }
}

// The value has to be converted before the field is assigned. Clearing or overwriting the field
// first would lose the 3 when `x` turns out not to be a number.
TEST(ConfigSet, FailedConversionLeavesTheFieldAsItWas) {
  ConfigFile config;
  ASSERT_TRUE(set_config_value(config, {"p", "list_concurrency"}, "3"));
  ASSERT_FALSE(set_config_value(config, {"p", "list_concurrency"}, "x"));
  EXPECT_EQ(config.profiles.at("p").list_concurrency, 3u);
}

// Known aliases are rewritten and anything else comes back unchanged. Hyphens are not replaced in
// general: `addr-family` is mapped, `max-retry-count` is not. Case is not folded either, so
// `Request_Timeout` misses the alias that `request_timeout` would match.
TEST(ConfigSet, NormalizedKeys) {
  EXPECT_EQ(normalize_config_key("addr-family"), "addr_family");
  EXPECT_EQ(normalize_config_key("max_connections"), "maxconnections");
  EXPECT_EQ(normalize_config_key("max-retry-count"), "max-retry-count");
  EXPECT_EQ(normalize_config_key("Request_Timeout"), "Request_Timeout");
}

}  // namespace
}  // namespace zib::infra
