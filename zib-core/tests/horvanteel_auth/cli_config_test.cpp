/*
 * Pins how parse_cli_config turns the JSON text of the CLI config into profiles and sso sessions,
 * and how locate_cli_config picks the file to read. The parsing tests pass literal text and look
 * at the parsed value or the error message, so they touch no file. The location test swaps
 * environment variables through scoped guards, so each call sees whatever guards exist at that
 * point.
 */
#include "horvanteel_auth/cli_config.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"

namespace horvanteel::auth {
namespace {

TEST(CliConfig, ReadsProfilesSessionsAndNullsAsEmpty) {
  // A null current reads as an empty string, and neither the array under output nor the extra key
  // makes the parse fail.
  auto config = parse_cli_config(R"({"current": null, "profiles": {"default": {"mode": "ak", "access-key": "AK",
      "secret-key": "SK", "output": [1, 2], "disable-ssl": true, "sts-expiration": 5}},
      "sso-session": {"s": {"start-url": "https://x", "region": null}}, "extra": [1]})");
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->current, "");
  ASSERT_EQ(config->profiles.size(), 1u);
  const CliProfile& profile = config->profiles.at("default");
  EXPECT_EQ(profile.mode, "ak");
  EXPECT_EQ(profile.access_key, "AK");
  EXPECT_TRUE(profile.disable_ssl);
  EXPECT_EQ(profile.sts_expiration, 5);
  EXPECT_EQ(config->sso_sessions.at("s").start_url, "https://x");
}

TEST(CliConfig, LaterProfileOfTheSameNameWinsButARepeatedKeyIsRefused) {
  // Repetition is treated differently by level: a second profile p replaces the first, while a
  // second mode inside one profile is an error.
  auto twice = parse_cli_config(R"({"profiles": {"p": {"mode": "sso"}, "p": {"mode": "ak"}}})");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->profiles.at("p").mode, "ak");

  auto repeated = parse_cli_config(R"({"profiles": {"p": {"mode": "sso", "mode": "ak"}}})");
  ASSERT_FALSE(repeated);
  EXPECT_NE(repeated.error().message.find("duplicate field `mode`"), std::string::npos);
}

TEST(CliConfig, ArrayFormFillsKeysInDeclarationOrder) {
  // In array form position replaces the key: null fills current and the object fills profiles. The
  // inner array stops after the secret key, so region keeps its empty default.
  auto config = parse_cli_config(R"([null, {"p": ["ak", "AK", "SK"]}])");
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->profiles.at("p").secret_key, "SK");
  EXPECT_EQ(config->profiles.at("p").region, "");
}

TEST(CliConfig, RefusesWrongTypes) {
  for (const char* text : {
           R"({"profiles": null})",
           R"({"profiles": {"p": {"sts-expiration": "1700000000"}}})",
           R"({"profiles": {"p": {"sts-expiration": 1.5}}})",
           R"({"profiles": {"p": {"disable-ssl": 1}}})",
           R"({"profiles": {}} x)",
           "{\f}",
       }) {
    EXPECT_FALSE(parse_cli_config(text)) << text;
  }
  // A null sso-session is accepted, although null for profiles is refused above.
  auto sessions_null = parse_cli_config(R"({"profiles": {}, "sso-session": null})");
  ASSERT_TRUE(sessions_null);
  EXPECT_TRUE(sessions_null->profiles.empty());
}

TEST(CliConfig, ReaderErrorsDoNotRepeatTheText) {
  // The text breaks off inside the secret's string, where a parser message that quotes its input
  // would leak it.
  auto broken = parse_cli_config(R"({"profiles": {"p": {"secret-key": "s3cr3t-value)");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message.find("s3cr3t"), std::string::npos) << broken.error().message;
}

TEST(CliConfig, LocationFromArgumentEnvironmentOrHome) {
  auto unset = zib::platform::env::EnvGuard::unset("HORVANTEEL_CLI_CONFIG_FILE");
  auto home = zib::platform::env::EnvGuard::set("HOME", "/home/someone");
  EXPECT_EQ(locate_cli_config(std::filesystem::path("/x/c.json")), "/x/c.json");
  EXPECT_EQ(locate_cli_config(std::nullopt), "/home/someone/.horvanteel/config.json");
  // An empty variable and an empty path both count as not given, so the lookup falls through to
  // HOME.
  auto empty = zib::platform::env::EnvGuard::set("HORVANTEEL_CLI_CONFIG_FILE", "");
  EXPECT_EQ(locate_cli_config(std::filesystem::path()), "/home/someone/.horvanteel/config.json");
  auto set = zib::platform::env::EnvGuard::set("HORVANTEEL_CLI_CONFIG_FILE", "/etc/c.json");
  EXPECT_EQ(locate_cli_config(std::nullopt), "/etc/c.json");
}

}  // namespace
}  // namespace horvanteel::auth
