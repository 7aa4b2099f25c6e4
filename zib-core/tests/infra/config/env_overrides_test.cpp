#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "infra/config/env_overrides.hpp"
#include "platform/env/environment.hpp"

namespace zib::infra {
namespace {

using platform::env::EnvGuard;

const char* const kKeys[] = {
    "ACCESS_KEY", "SECRET_KEY", "SECURITY_TOKEN", "REGION", "ENDPOINT", "CONTROL_ENDPOINT",
    "ACCOUNT_ID", "CHECKPOINT_DIR", "BATCH_REPORT_DIR", "BATCH_REPORT_FORMAT", "PROGRESS_ENABLED",
    "CHECKPOINT_THRESHOLD", "BATCH_CONCURRENCY", "LIST_CONCURRENCY", "MULTIPART_CONCURRENCY",
    "PROGRESS_GRANULARITY", "OVERWRITE_STRATEGY", "MAX_RETRY_COUNT", "REQUESTTIMEOUT",
    "REQUEST_TIMEOUT", "CONNECTTIMEOUT", "CONNECT_TIMEOUT", "MAXCONNECTIONS", "MAX_CONNECTIONS",
    "PSM", "IDC", "CLUSTER", "ADDR_FAMILY"};

// Starts every test from an environment without any of the variables read.
class EnvOverrides : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* prefix : {"ZIB_", "QAVR_ZIB_"}) {
      for (const char* key : kKeys) guards_.push_back(EnvGuard::unset(std::string(prefix) + key));
    }
  }
  // Restores in reverse order, so a variable set twice ends as it began.
  void TearDown() override {
    while (!guards_.empty()) guards_.pop_back();
  }
  void set(const std::string& name, const std::string& value) {
    guards_.push_back(EnvGuard::set(name, value));
  }

 private:
  std::vector<EnvGuard> guards_;
};

TEST_F(EnvOverrides, NothingSetGivesAnEmptyLayer) {
  EXPECT_EQ(env_overrides_zib(), Profile{});
  EXPECT_EQ(env_overrides_qavr_zib(), Profile{});
}

TEST_F(EnvOverrides, EveryVariableFillsItsField) {
  const std::pair<const char*, const char*> values[] = {
      {"ACCESS_KEY", "ak"}, {"SECRET_KEY", "sk"}, {"SECURITY_TOKEN", "tok"}, {"REGION", ""},
      {"ENDPOINT", " https://e "}, {"CONTROL_ENDPOINT", "c"}, {"ACCOUNT_ID", "21"},
      {"CHECKPOINT_DIR", "/cp"}, {"BATCH_REPORT_DIR", "/r"}, {"BATCH_REPORT_FORMAT", "csv"},
      {"PROGRESS_ENABLED", " Yes "}, {"CHECKPOINT_THRESHOLD", "5MB"}, {"BATCH_CONCURRENCY", "+8"},
      {"LIST_CONCURRENCY", "2"}, {"MULTIPART_CONCURRENCY", "3"}, {"PROGRESS_GRANULARITY", "byte"},
      {"OVERWRITE_STRATEGY", "newer"}, {"MAX_RETRY_COUNT", "0"}, {"REQUEST_TIMEOUT", "30"},
      {"CONNECTTIMEOUT", "7"}, {"MAX_CONNECTIONS", "9"}};
  for (const auto& [key, value] : values) set(std::string("ZIB_") + key, value);

  const Profile layer = env_overrides_zib();
  EXPECT_EQ(layer.access_key_id, "ak");
  EXPECT_EQ(layer.secret_access_key, "sk");
  EXPECT_EQ(layer.security_token, "tok");
  EXPECT_EQ(layer.region, "");  // an empty value counts as set
  EXPECT_EQ(layer.endpoint, " https://e ");  // taken as it stands
  EXPECT_EQ(layer.control_endpoint, "c");
  EXPECT_EQ(layer.account_id, "21");
  EXPECT_EQ(layer.checkpoint_dir, "/cp");
  EXPECT_EQ(layer.batch_report_dir, "/r");
  EXPECT_EQ(layer.batch_report_format, "csv");
  EXPECT_EQ(layer.progress_enabled, true);
  EXPECT_EQ(layer.checkpoint_threshold, "5MB");
  EXPECT_EQ(layer.batch_concurrency, 8u);
  EXPECT_EQ(layer.list_concurrency, 2u);
  EXPECT_EQ(layer.multipart_concurrency, 3u);
  EXPECT_EQ(layer.progress_granularity, "byte");
  EXPECT_EQ(layer.overwrite_strategy, "newer");
  EXPECT_EQ(layer.max_retry_count, 0u);
  EXPECT_EQ(layer.request_timeout, 30u);
  EXPECT_EQ(layer.connect_timeout, 7u);
  EXPECT_EQ(layer.max_connections, 9u);
  EXPECT_FALSE(layer.psm);
  EXPECT_FALSE(layer.zib);

  const Profile without = env_overrides_zib_without_credentials();
  EXPECT_FALSE(without.access_key_id);
  EXPECT_FALSE(without.secret_access_key);
  EXPECT_FALSE(without.security_token);
  EXPECT_EQ(without.region, "");
  EXPECT_EQ(env_overrides_qavr_zib(), Profile{});  // other prefix
}

TEST_F(EnvOverrides, ValuesThatDoNotConvertAreDroppedSilently) {
  struct Case {
    const char* variable;
    const char* value;
    std::function<bool(const Profile&)> absent;
  };
  const Case cases[] = {
      {"ZIB_PROGRESS_ENABLED", "enabled", [](const Profile& p) { return !p.progress_enabled; }},
      {"ZIB_BATCH_CONCURRENCY", "0", [](const Profile& p) { return !p.batch_concurrency; }},
      {"ZIB_BATCH_CONCURRENCY", "-8", [](const Profile& p) { return !p.batch_concurrency; }},
      {"ZIB_BATCH_CONCURRENCY", "8x", [](const Profile& p) { return !p.batch_concurrency; }},
      {"ZIB_LIST_CONCURRENCY", "+", [](const Profile& p) { return !p.list_concurrency; }},
      {"ZIB_MAX_RETRY_COUNT", "4294967296", [](const Profile& p) { return !p.max_retry_count; }},
      {"ZIB_MAXCONNECTIONS", "18446744073709551616", [](const Profile& p) { return !p.max_connections; }},
      {"ZIB_REGION", "bad\xFF", [](const Profile& p) { return !p.region; }},
  };
  for (const auto& c : cases) {
    auto guard = EnvGuard::set(c.variable, c.value);
    EXPECT_TRUE(c.absent(env_overrides_zib())) << c.variable << "=" << c.value;
  }
}

TEST_F(EnvOverrides, OfTwoNamesTheFirstThatIsSetDecides) {
  set("ZIB_REQUEST_TIMEOUT", "30");
  EXPECT_EQ(env_overrides_zib().request_timeout, 30u);
  set("ZIB_REQUESTTIMEOUT", "abc");
  EXPECT_FALSE(env_overrides_zib().request_timeout);
  set("ZIB_CONNECT_TIMEOUT", "4");
  set("ZIB_CONNECTTIMEOUT", "5");
  EXPECT_EQ(env_overrides_zib().connect_timeout, 5u);
}

TEST_F(EnvOverrides, DiscoveryVariablesOnlyWithANonBlankPsm) {
  set("QAVR_ZIB_IDC", "dc1");
  set("QAVR_ZIB_CLUSTER", "");
  set("QAVR_ZIB_REGION", "r");
  EXPECT_FALSE(env_overrides_qavr_zib().idc);
  EXPECT_EQ(env_overrides_qavr_zib().region, "r");

  set("QAVR_ZIB_PSM", " \t ");
  EXPECT_FALSE(env_overrides_qavr_zib().psm);
  EXPECT_FALSE(env_overrides_qavr_zib().idc);

  set("QAVR_ZIB_PSM", " zib.service ");
  const Profile layer = env_overrides_qavr_zib();
  EXPECT_EQ(layer.psm, " zib.service ");
  EXPECT_EQ(layer.idc, "dc1");
  EXPECT_EQ(layer.cluster, "");
  EXPECT_FALSE(layer.addr_family);

  set("ZIB_PSM", "never-read");
  EXPECT_FALSE(env_overrides_zib().psm);
}

}  // namespace
}  // namespace zib::infra
