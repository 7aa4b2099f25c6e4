/*
 * Follows a sign-in from the provider to what the caller gets: either converted credentials or an
 * error with an exit code and a bracketed code in its text. The mapping, code-reading and
 * conversion tests work on values alone. The last two run whole lookups, one on a config file in a
 * temporary folder and one through an environment variable, and keep their environment guards in
 * locals while the lookup runs.
 */
#include "infra/unified_credentials/sign_in_lookup.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::infra {
namespace {

using horvanteel::auth::credential_error;

TEST(SignInErrorMapping, CodesChooseTheVariantAndExitCode) {
  struct Case {
    const char* code;
    int exit_code;
  };
  // Rows are grouped by exit code: 3, 2, 6, 8, then 1 for codes outside those groups. The last row
  // is the lower-case spelling of CliSsoTokenRefreshExpired, which gives 2, yet it gives 1, so
  // codes match by exact case.
  const std::vector<Case> cases = {
      {"CliConfigLoad", 3},
      {"CliConfigProfileNotFound", 3},
      {"CliConsoleLoginCacheMissing", 3},
      {"CliSsoTokenCacheMissing", 3},
      {"CliConsoleLoginInvalidGrant", 2},
      {"CliSsoTokenRefreshExpired", 2},
      {"CliSsoTokenRefreshMissing", 2},
      {"CliConfigModeInvalid", 6},
      {"CliConfigUnmarshal", 6},
      {"CliTokenExpirationParse", 6},
      {"CliConfigInsecureEndpoint", 6},
      {"CliConsoleLoginEndpointInsecure", 6},
      {"CliSsoTokenRefreshFailed", 8},
      {"EcsRoleTokenFailed", 8},
      {"StsProviderAssumeRole", 8},
      {"OIDCAssumeRole", 8},
      {"CliSsoPortalCredentialsEmpty", 1},
      {"EcsRoleDisabled", 1},
      {"CliCredentialsPoisoned", 1},
      {"clissotokenrefreshexpired", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The package message must not reach the user. The text expected below is built from the code
    // alone, so any part of the message in it would break the equality.
    const agent::CliError error = map_sign_in_error(credential_error(c.code, "package message with a secret"));
    EXPECT_EQ(agent::cli_error_exit_code(error), c.exit_code);
    ASSERT_NE(error.text(), nullptr);
    EXPECT_EQ(*error.text(), "[" + std::string(c.code) + "] unified login credentials are unavailable");
    EXPECT_EQ(error.remedy(), agent::Remedy::UnifiedLogin);
  }
  // The display text puts a category ahead of the bracket, so the code must be found in the middle
  // of a sentence.
  const agent::CliError missing = map_sign_in_error(credential_error("CliConfigProfileNotFound", "x"));
  EXPECT_EQ(agent::fmt_cli_error(missing),
            "Configuration missing: [CliConfigProfileNotFound] unified login credentials are unavailable");
  // The code the two sets report for it reads back from the display text.
  EXPECT_EQ(unified_error_code(agent::fmt_cli_error(missing)), "CliConfigProfileNotFound");
}

TEST(SignInErrorCode, OnlyAWellFormedBracketedCodeIsKept) {
  EXPECT_EQ(unified_error_code("Auth failed: [Token_Expired-1] run jov login"), "Token_Expired-1");
  // A space, a dot, an empty pair or an unclosed bracket each spoil the code, and the fixed
  // fallback code is returned.
  for (const char* text : {"no brackets", "empty []", "blank [a b]", "dot [a.b]", "open [only"}) {
    EXPECT_EQ(unified_error_code(text), "UnifiedCredentialUnavailable") << text;
  }
  // 64 characters is the longest code kept. One more gives the fallback, not a shortened code.
  EXPECT_EQ(unified_error_code("[" + std::string(64, 'a') + "]"), std::string(64, 'a'));
  EXPECT_EQ(unified_error_code("[" + std::string(65, 'a') + "]"), "UnifiedCredentialUnavailable");
}

TEST(SignInConversion, CredentialsMoveOverUnchanged) {
  const UnifiedCredentials converted = convert_cloud_credentials({"AK", "SK", "", "OIDC"});
  EXPECT_EQ(converted.access_key_id, "AK");
  EXPECT_EQ(converted.secret_access_key, "SK");
  EXPECT_EQ(converted.session_token, "");
  EXPECT_EQ(converted.provider_name, "OIDC");
}

TEST(SignInLookup, CopiesShareOneProviderAndItsCache) {
  testkit::TempDir dir;
  const auto config = dir / "config.json";
  testkit::write_file_text(config, R"({"profiles": {"work": {"access-key": "AK", "secret-key": "SK"}}})");
  // A profile named in the environment of the machine must not influence which profile is read.
  auto unset = platform::env::EnvGuard::unset("HORVANTEEL_PROFILE");
  const UnifiedCredentialLookup lookup =
      make_sign_in_lookup(std::make_shared<horvanteel::auth::CliProvider>(config, "work"));
  // Copied before the first lookup, when no keys have been loaded yet. The copy can therefore only
  // succeed after the file is emptied if both use the same provider.
  const UnifiedCredentialLookup copy = lookup;
  auto first = lookup();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->access_key_id, "AK");
  EXPECT_EQ(first->provider_name, "CliProvider");
  // Static keys are never read again, so a copy still sees them.
  testkit::write_file_text(config, "{}");
  auto second = copy();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->secret_access_key, "SK");
}

TEST(SignInLookup, DefaultConfigFileFromTheEnvironment) {
  testkit::TempDir dir;
  // The file is never created, so loading fails before the profile "p" can matter: the code is
  // CliConfigLoad, not CliConfigProfileNotFound.
  auto file = platform::env::EnvGuard::set("HORVANTEEL_CLI_CONFIG_FILE", (dir / "absent.json").string());
  auto result = make_sign_in_lookup(std::optional<std::string>("p"))();
  ASSERT_FALSE(result);
  EXPECT_EQ(agent::cli_error_exit_code(result.error()), 3);
  EXPECT_EQ(*result.error().text(), "[CliConfigLoad] unified login credentials are unavailable");
  EXPECT_EQ(result.error().remedy(), agent::Remedy::UnifiedLogin);
}

}  // namespace
}  // namespace zib::infra
