/*
 * Checks what a provider returns for each profile mode, from the config file through to the
 * credentials or the exact error code and message. Tests write the file first and then resolve;
 * the fixture's resolve() builds a new provider per call, while tests about reuse hold one
 * provider across calls. Time comes from the fixture's clock, which advance() moves, so expiry is
 * reached without waiting.
 */
#include "horvanteel_auth/cli_provider.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "testkit/fake_signin_services/fake_instance_metadata_service.hpp"

namespace horvanteel::auth::test {
namespace {

using zib::platform::Expected;

class CliProviderTest : public SignInTest {
 protected:
  // A new provider for each call means no credentials kept from an earlier call can hide a
  // rewritten config file.
  Expected<CloudCredentials, CredentialError> resolve(std::optional<std::string> profile = std::nullopt) {
    return provider(std::move(profile), settings())->resolve_credentials();
  }

  void expect_error(const Expected<CloudCredentials, CredentialError>& result, const std::string& code,
                    const std::string& message) {
    // The assertion stops this helper before error() is read from a successful result. It returns
    // only from the helper, so the calling test carries on with its next check.
    ASSERT_FALSE(result) << "expected " << code;
    EXPECT_EQ(result.error().code, code);
    EXPECT_EQ(result.error().message, message);
  }

  std::string path() const { return config_path().string(); }
};

TEST_F(CliProviderTest, StaticKeysAreReturnedAsWrittenAndNeverReread) {
  // The mode is matched without regard to case or outer spaces, but the key values are passed on
  // as written. An access key of three spaces therefore counts as present, unlike the blank
  // role-name in the profile checks below.
  write_config(R"({"profiles": {"default": {"mode": " AK ", "access-key": "   ", "secret-key": "SK",
                   "session-token": "ST"}}})");
  auto keys = provider(std::nullopt, settings());
  auto first = keys->resolve_credentials();
  ASSERT_TRUE(first) << first.error().display();
  EXPECT_EQ(first->access_key_id, "   ");
  EXPECT_EQ(first->secret_access_key, "SK");
  EXPECT_EQ(first->session_token, "ST");
  EXPECT_EQ(first->provider_name, "CliProvider");

  // This file has no profiles, so a provider that read it again would fail instead of returning
  // SK.
  write_config("{}");
  auto second = keys->resolve_credentials();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->secret_access_key, "SK");
}

TEST_F(CliProviderTest, FileLevelFailures) {
  // Nothing has been written yet, so the file itself is absent.
  expect_error(resolve(), "CliConfigLoad", "failed to load cli config file " + path());
  // A form feed is not JSON whitespace, so this text would fail to parse. Getting the no-profiles
  // error shows that a blank file is recognised before the parser sees it.
  write_config(" \t\n\f\r");
  expect_error(resolve(), "CliConfigNoProfiles", "cli config file " + path() + " did not contain any profiles");
  write_config(R"({"profiles": {}})");
  expect_error(resolve(), "CliConfigNoProfiles", "cli config file " + path() + " did not contain any profiles");
  write_config(R"({"profiles": )");
  expect_error(resolve(), "CliConfigUnmarshal", "failed to unmarshal cli config file " + path());
  // The file does hold a profile, but no name was asked for, so the lookup goes to default and
  // does not settle for the only entry.
  write_config(R"({"profiles": {"dev": {}}})");
  expect_error(resolve(), "CliConfigProfileNotFound",
               "cli config file " + path() + " did not contain profile default");
}

TEST_F(CliProviderTest, ProfileChecksNameTheMissingKey) {
  struct Case {
    std::string profile;
    std::string code;
    std::string tail;
  };
  // The order of checks shows where a profile has several gaps. A profile without a mode is
  // treated as ak, so the second row complains about access-key and not about the mode. The
  // iamrole row lacks account-id too, yet role-name is reported first. The last row has no session
  // name either, but the negative sts-expiration is reported before it.
  const std::vector<Case> cases = {
      {R"({"mode": "sso2"})", "CliConfigModeInvalid", "contained unsupported mode \"sso2\""},
      {R"({"secret-key": "S"})", "CliConfigAccessKey", "did not contain access-key"},
      {R"({"access-key": "A"})", "CliConfigSecretKey", "did not contain secret-key"},
      {R"({"mode": "iamrole", "access-key": "A", "secret-key": "S", "role-name": "   "})", "CliConfigRoleNameMissing",
       "did not contain role-name"},
      {R"({"mode": "RamRoleArn", "access-key": "A", "secret-key": "S", "role-name": "r"})",
       "CliConfigAccountIDMissing", "did not contain account-id"},
      {R"({"mode": "oidc", "role-trn": "t"})", "CliConfigOIDCTokenFileMissing", "did not contain oidc-token-file"},
      {R"({"mode": "oidc", "oidc-token-file": "f"})", "CliConfigOIDCRoleTrnMissing", "did not contain role-trn"},
      {R"({"mode": "ecsrole", "role-name": "   "})", "CliConfigRoleNameMissing", "did not contain role-name"},
      {R"({"mode": "console-login"})", "CliConfigLoginSessionMissing", "did not contain login-session"},
      {R"({"mode": "sso"})", "CliConfigSsoSessionNameMissing", "did not contain sso-session-name"},
      {R"({"mode": "sso", "sts-expiration": -1})", "CliConfigExpiration", "contained invalid sts-expiration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    // The fragment becomes the whole of profile p, so the first row gives {"profiles": {"p":
    // {"mode": "sso2"}}}.
    write_config(R"({"profiles": {"p": )" + c.profile + "}}");
    expect_error(resolve("p"), c.code, "cli config profile p in " + path() + " " + c.tail);
  }
}

TEST_F(CliProviderTest, SsoSessionChecks) {
  // The session name is trimmed before the lookup, which is why the message says s without the
  // spaces.
  write_config(R"({"profiles": {"p": {"mode": "sso", "sso-session-name": " s "}}})");
  expect_error(resolve("p"), "CliConfigSsoSessionNotFound", "cli config file " + path() + " did not contain sso session s");
  write_config(R"({"profiles": {"p": {"mode": "sso", "sso-session-name": "s"}}, "sso-session": {"s": {}}})");
  expect_error(resolve("p"), "CliConfigSsoStartURLMissing", "sso session s in " + path() + " did not contain start-url");
  write_config(R"({"profiles": {"p": {"mode": "sso", "sso-session-name": "s"}},
                   "sso-session": {"s": {"start-url": "https://start"}}})");
  // The profile and session are now complete, so resolving gets as far as the token cache, which
  // this test never creates.
  auto missing = resolve("p");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "CliSsoTokenCacheMissing");
  // The cache key is the SHA-1 of {"start_url":...,"session_name":...}.
  const std::string expected_file =
      (dir_.path() / "sso" / "cache" / (sha1_hex(R"({"start_url":"https://start","session_name":"s"})") + ".json"))
          .string();
  EXPECT_EQ(missing.error().message, "sso token cache file " + expected_file +
                                         " does not exist; please run 'jov sso login' to re-authenticate");
}

TEST_F(CliProviderTest, ProfileNameFromArgumentEnvironmentCurrentOrDefault) {
  // Each access key differs per profile, so the returned id tells which profile was chosen.
  write_config(R"({"current": "cur", "profiles": {
      "arg": {"access-key": "arg", "secret-key": "s"}, "dev": {"access-key": "dev", "secret-key": "s"},
      "cur": {"access-key": "cur", "secret-key": "s"}, "default": {"access-key": "def", "secret-key": "s"}}})");
  EXPECT_EQ(resolve("arg")->access_key_id, "arg");
  // An empty argument counts as none given, and the choice passes on to current.
  EXPECT_EQ(resolve("")->access_key_id, "cur");
  {
    // The empty HORVANTEEL_PROFILE is skipped, MARNSTACK_PROFILE is consulted next, and its dev
    // beats the file's current value cur.
    auto empty = zib::platform::env::EnvGuard::set("HORVANTEEL_PROFILE", "");
    auto marn = zib::platform::env::EnvGuard::set("MARNSTACK_PROFILE", "dev");
    auto pinned = provider(std::nullopt, settings());
    EXPECT_EQ(pinned->resolve_credentials()->access_key_id, "dev");
    // The provider has already resolved dev, so a variable that now names arg no longer changes
    // its answer.
    auto changed = zib::platform::env::EnvGuard::set("HORVANTEEL_PROFILE", "arg");
    EXPECT_EQ(pinned->resolve_credentials()->access_key_id, "dev");
  }
  // With no argument and no current entry, the name falls back to default.
  write_config(R"({"profiles": {"default": {"access-key": "def", "secret-key": "s"}}})");
  EXPECT_EQ(resolve()->access_key_id, "def");
}

TEST_F(CliProviderTest, SsoProfileKeysServeUntilAMinuteBeforeTheirExpiry) {
  const auto expires = now() + std::chrono::hours(1);
  // The expiry is written as a Unix time in milliseconds, one hour ahead of the test clock.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(expires.time_since_epoch()).count();
  write_config(R"({"profiles": {"p": {"mode": "sso", "access-key": "A", "secret-key": "S",
                   "sts-expiration": )" + std::to_string(millis) + R"(, "sso-session-name": "s"}},
                   "sso-session": {"s": {"start-url": "https://start"}}})");
  auto sso = provider("p", settings());
  auto cached = sso->resolve_credentials();
  ASSERT_TRUE(cached) << cached.error().display();
  EXPECT_EQ(cached->access_key_id, "A");
  // After 59 min 30 s the keys have 30 s left, less than the one-minute margin, so they are passed
  // over. The provider then turns to the sso session, and the missing token cache is the proof
  // that it did.
  advance(std::chrono::minutes(59) + std::chrono::seconds(30));
  auto later = sso->resolve_credentials();
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error().code, "CliSsoTokenCacheMissing");
}

TEST_F(CliProviderTest, PlainHttpToTheTokenServiceOnlyForLoopback) {
  // Everything iamrole needs is present, so disable-ssl alone causes the refusal.
  write_config(R"({"profiles": {"p": {"mode": "iamrole", "access-key": "A", "secret-key": "S", "role-name": "r",
                   "account-id": "1", "disable-ssl": true}}})");
  expect_error(resolve("p"), "CliConfigInsecureEndpoint",
               "cli config profile p in " + path() +
                   " sets disable-ssl, but plain HTTP is only allowed to a loopback host");
}

TEST_F(CliProviderTest, InstanceRoleCredentialsAreReusedUntilFiveMinutesBeforeExpiry) {
  zib::testkit::FakeInstanceMetadataService imds;
  zib::testkit::FakeImdsCredentials issued;
  // The lifetime is one hour plus 301 s, so that advancing one hour lands just outside the 300 s
  // margin and two more seconds land inside it. Writing the time in whole seconds can drop a
  // fraction of a second, which the extra second absorbs.
  issued.expired_time = format_rfc3339_seconds(now() + std::chrono::seconds(301) + std::chrono::hours(1));
  imds.set_role("r", issued);
  // The fake knows the role as r, so the padded name must be trimmed for the fetch to succeed.
  write_config(R"({"profiles": {"p": {"mode": "ecsrole", "role-name": " r "}}})");
  SignInSettings with = settings();
  with.imds_address = imds.address();
  auto ecs = provider("p", with);
  auto first = ecs->resolve_credentials();
  ASSERT_TRUE(first) << first.error().display();
  EXPECT_EQ(first->provider_name, "EcsRoleProvider");
  // One fetch costs two requests. Reuse therefore leaves the count at 2, and a single new fetch
  // brings it to 4.
  EXPECT_EQ(imds.service().request_count(), 2u);

  advance(std::chrono::hours(1));  // 301 s left: reused
  ASSERT_TRUE(ecs->resolve_credentials());
  EXPECT_EQ(imds.service().request_count(), 2u);
  advance(std::chrono::seconds(2));  // 299 s left: fetched afresh
  ASSERT_TRUE(ecs->resolve_credentials());
  EXPECT_EQ(imds.service().request_count(), 4u);
}

TEST_F(CliProviderTest, ACallThatEndsAbnormallyPoisonsTheProvider) {
  write_config(R"({"profiles": {"p": {"access-key": "A", "secret-key": "S"}}})");
  SignInSettings with = settings();
  // The counter is shared through a pointer so that copies of the clock function count together.
  // Only the very first reading throws.
  auto calls = std::make_shared<int>(0);
  with.clock = [calls]() -> UtcTime {
    if ((*calls)++ == 0) throw std::runtime_error("clock failed");
    return system_now();
  };
  auto broken = provider("p", with);
  EXPECT_THROW((void)broken->resolve_credentials(), std::runtime_error);
  // The clock would work by now, but the exception left this provider's state marked as poisoned,
  // so it answers with an error instead of trying again.
  expect_error(broken->resolve_credentials(), "CliCredentialsPoisoned", "credential state lock was poisoned");
  // The poisoning belongs to one provider object: a new one with the same settings resolves
  // normally.
  EXPECT_TRUE(provider("p", with)->resolve_credentials());
}

}  // namespace
}  // namespace horvanteel::auth::test
