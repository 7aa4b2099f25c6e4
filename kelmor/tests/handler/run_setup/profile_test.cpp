/*
 * Checks how the drive profile and its HTTP settings are merged from the command line, the
 * configuration file and environment variables. The loaders run inside the test process, so
 * EnvGuard changes the real process environment and a guard has to stay alive until the call it
 * should influence has returned. Values are layered, with the command line over the file and the
 * file over the environment, and a setting that cannot be parsed counts as absent.
 */
#include "kelmor/src/handler/run_setup/profile.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using platform::env::EnvGuard;
using testing::failure_of;

// Spaces around the number and a leading plus are tolerated. Zero, a sign alone, words and empty
// text give no value instead of an error. 18446744073709551616 is 2^64, one above the largest
// std::uint64_t, and must be dropped and not wrap to 0.
TEST(KelmorEnvironment, LenientCounts) {
  struct Case {
    std::string value;
    std::optional<std::uint64_t> count;
  };
  const std::vector<Case> cases = {{" 8 ", 8}, {"+8", 8}, {"0", std::nullopt}, {"-1", std::nullopt},
                                   {"word", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
                                   {"18446744073709551616", std::nullopt}};
  for (const Case& c : cases) {
    EnvGuard guard = EnvGuard::set("KELMOR_BATCH_CONCURRENCY", c.value);
    EXPECT_EQ(kelmor_env_profile_layer(false).batch_concurrency, c.count) << c.value;
  }
  {
    // Unlike the batch concurrency above, a retry count of 0 is a real value and must not be taken
    // for an unset one.
    EnvGuard zero = EnvGuard::set("KELMOR_MAX_RETRY_COUNT", "0");
    EXPECT_EQ(read_env_small_count("KELMOR_MAX_RETRY_COUNT"), 0u);
  }
  // 4294967296 is 2^32, one more than 32 unsigned bits hold, so it is dropped and not truncated to
  // 0.
  EnvGuard big = EnvGuard::set("KELMOR_MAX_RETRY_COUNT", "4294967296");
  EXPECT_EQ(read_env_small_count("KELMOR_MAX_RETRY_COUNT"), std::nullopt);
}

TEST(KelmorEnvironment, PairsKeysAndEmptyText) {
  // Two spellings feed one setting. The first one that is set decides even when its text is no
  // number, so "abc" hides the valid 30 until that guard is restored.
  EnvGuard first = EnvGuard::set("KELMOR_REQUESTTIMEOUT", "abc");
  EnvGuard second = EnvGuard::set("KELMOR_REQUEST_TIMEOUT", "30");
  EXPECT_EQ(kelmor_env_profile_layer(false).request_timeout, std::nullopt);
  first.restore();
  EXPECT_EQ(kelmor_env_profile_layer(false).request_timeout, 30u);

  // The boolean argument decides whether the access key is taken from the environment. An empty
  // region is kept as empty text, which differs from having none.
  EnvGuard key = EnvGuard::set("KELMOR_ACCESS_KEY", "AK");
  EnvGuard region = EnvGuard::set("KELMOR_REGION", "");
  EXPECT_EQ(kelmor_env_profile_layer(true).access_key_id, "AK");
  EXPECT_EQ(kelmor_env_profile_layer(false).access_key_id, std::nullopt);
  EXPECT_EQ(kelmor_env_profile_layer(false).region, "");
}

TEST(KelmorHttpSettings, SectionThenProfileThenEnvironment) {
  EnvGuard retries = EnvGuard::set("KELMOR_MAX_RETRY_COUNT", "7");
  EnvGuard connections = EnvGuard::set("KELMOR_MAX_CONNECTIONS", "50");
  infra::Profile profile;
  profile.request_timeout = 60;
  profile.max_retry_count = 2;
  infra::KelmorOverride section;
  section.request_timeout = 90;
  // The timeout 90 comes from the section over the profile's 60, the retry count 2 from the
  // profile over the variable's 7, and 50 connections from the environment, as nothing else sets
  // them.
  const HttpSettings settings = resolve_http_settings(&profile, &section);
  EXPECT_EQ(settings, (HttpSettings{90, std::nullopt, 50, 2}));
  // Both pointers may be null; then only the environment is left, and its 7 counts.
  EXPECT_EQ(resolve_http_settings(nullptr, nullptr).max_retry_count, 7u);
}

TEST(KelmorProfile, LayersAndMissingProfiles) {
  testkit::TempDir dir;
  // With both path variables unset, the files are looked up under HOME, which is the temporary
  // directory here.
  EnvGuard home = EnvGuard::set("HOME", dir.path().string());
  EnvGuard config_path = EnvGuard::unset("ZIB_CONFIG_PATH");
  EnvGuard credentials_path = EnvGuard::unset("ZIB_CREDENTIALS_PATH");
  agent::GlobalArgs args = agent::global_args_default();
  EnvGuard region = EnvGuard::set("KELMOR_REGION", "env-region");
  EnvGuard batch = EnvGuard::set("KELMOR_BATCH_CONCURRENCY", "9");

  // "default" works without any configuration file.
  auto empty = load_kelmor_profile(args, KelmorAuthMode::Aksk);
  ASSERT_TRUE(empty) << failure_of(empty);
  EXPECT_EQ(empty->region, "env-region");
  EXPECT_EQ(empty->batch_concurrency, 9u);

  std::filesystem::create_directory(dir / ".zib");
  testkit::write_file_text(dir / ".zib" / "config.toml",
                           "[work]\nregion = \"file-region\"\nbatch_concurrency = 3\n"
                           "[work.kelmor]\nendpoint = \"https://drive.example\"\n");
  // The variables set above are still in place, so the file's region and its 3 have to beat
  // "env-region" and 9.
  args.profile = "work";
  auto work = load_kelmor_profile(args, KelmorAuthMode::Unified);
  ASSERT_TRUE(work) << failure_of(work);
  EXPECT_EQ(work->region, "file-region");
  EXPECT_EQ(work->batch_concurrency, 3u);
  EXPECT_EQ(work->endpoint, "https://drive.example");
  args.region = "cli-region";
  EXPECT_EQ(load_kelmor_profile(args, KelmorAuthMode::Aksk)->region, "cli-region");

  // A named profile that is absent is an error, whereas "default" loaded without a file above.
  args.profile = "nowhere";
  auto missing = load_kelmor_profile(args, KelmorAuthMode::Aksk);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_FALSE(load_kelmor_profile(args, KelmorAuthMode::Oauth));

  args.profile = "";
  EXPECT_EQ(failure_of(load_kelmor_profile(args, KelmorAuthMode::Unified)),
            "Invalid profile name: profile must not be empty");
}

}  // namespace
}  // namespace zib::kelmor::handler
