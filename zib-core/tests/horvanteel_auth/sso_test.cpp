// The SSO source end to end: token cache file, refresh at the token
// endpoint and role credentials from the portal, against the loopback fake.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "horvanteel_auth/sso.hpp"
#include "test_support.hpp"
#include "testkit/fake_signin_services/fake_sso_portal.hpp"

namespace horvanteel::auth::test {
namespace {

using zib::testkit::FakeResponse;

class SsoTest : public SignInTest {
 protected:
  SsoTest() {
    portal.register_client("client", "client-secret");
    portal.add_refresh_token("refresh-1");
    portal.add_access_token("cached-access");
    portal.set_role("123", "admin", zib::testkit::FakeRoleCredentials{});
    write_profile("123", "admin");
  }

  void write_profile(const std::string& account, const std::string& role) {
    write_config(R"({"profiles": {"p": {"mode": "sso", "sso-session-name": "s", "account-id": ")" + account +
                 R"(", "role-name": ")" + role + R"("}}, "sso-session": {"s": {"start-url": "https://start"}}})");
  }

  std::filesystem::path cache_file() const {
    return dir_.path() / "sso" / "cache" /
           (sha1_hex(R"({"start_url":"https://start","session_name":"s"})") + ".json");
  }

  // A cache whose access token is valid for `access_left` from now.
  nlohmann::json cache_record(std::chrono::seconds access_left, const std::string& refresh = "refresh-1") const {
    nlohmann::json record;
    record["access_token"] = "cached-access";
    record["expires_at"] = format_rfc3339_seconds(now() + access_left);
    record["client_id"] = "client";
    record["client_secret"] = "client-secret";
    record["client_secret_expires_at"] =
        std::chrono::duration_cast<std::chrono::seconds>((now() + std::chrono::hours(24)).time_since_epoch()).count();
    record["refresh_token"] = refresh;
    return record;
  }

  void write_cache(const std::string& text) const {
    std::filesystem::create_directories(cache_file().parent_path());
    zib::testkit::write_file_text(cache_file(), text);
  }
  void write_cache(const nlohmann::json& record) const { write_cache(std::string(record.dump())); }
  void write_cache(const char* text) const { write_cache(std::string(text)); }

  SignInSettings portal_settings() const {
    SignInSettings with = settings();
    with.sso_oidc_base_url = portal.base_url() + "//";
    with.sso_portal_base_url = portal.base_url() + "/";
    return with;
  }

  std::unique_ptr<CliProvider> sso_provider() const { return provider("p", portal_settings()); }

  std::size_t count(const std::string& path) {
    std::size_t n = 0;
    for (const auto& request : portal.service().requests()) n += request.path == path ? 1 : 0;
    return n;
  }

  const HttpFailure& http_source(const CredentialError& error) const {
    EXPECT_NE(first_http_failure(error), nullptr) << error.display();
    return *first_http_failure(error);
  }

  zib::testkit::FakeSsoPortal portal;
};

TEST_F(SsoTest, FreshAccessTokenGoesStraightToThePortalAndCredentialsAreKept) {
  write_cache(cache_record(std::chrono::hours(1)));
  auto sso = sso_provider();
  auto first = sso->resolve_credentials();
  ASSERT_TRUE(first) << first.error().display();
  EXPECT_EQ(first->access_key_id, "SSOAK");
  EXPECT_EQ(first->session_token, "sso-session-token");
  EXPECT_EQ(first->provider_name, "CliProvider");
  ASSERT_EQ(portal.service().request_count(), 1u);
  const auto request = portal.service().requests().front();
  EXPECT_EQ(request.query, "account_id=123&role_name=admin");
  EXPECT_EQ(request.headers.get("Accept"), "application/json");
  EXPECT_EQ(request.headers.get("x-qv-sorvendel-bearer-token"), "cached-access");

  ASSERT_TRUE(sso->resolve_credentials());
  EXPECT_EQ(portal.service().request_count(), 1u);
}

TEST_F(SsoTest, CredentialsAreRenewedOnlyWithinAMinuteOfTheirExpiry) {
  zib::testkit::FakeRoleCredentials role;
  role.expiration = std::chrono::duration_cast<std::chrono::milliseconds>(
                        (now() + std::chrono::minutes(30)).time_since_epoch())
                        .count();
  portal.set_role("123", "admin", role);
  write_cache(cache_record(std::chrono::hours(2)));
  auto sso = sso_provider();
  ASSERT_TRUE(sso->resolve_credentials());
  advance(std::chrono::minutes(29) - std::chrono::seconds(1));  // 61 s left
  ASSERT_TRUE(sso->resolve_credentials());
  EXPECT_EQ(portal.service().request_count(), 1u);
  advance(std::chrono::seconds(2));  // 59 s left
  ASSERT_TRUE(sso->resolve_credentials());
  EXPECT_EQ(portal.service().request_count(), 2u);
}

TEST_F(SsoTest, CredentialsWithoutExpirationAreFetchedEveryTime) {
  zib::testkit::FakeRoleCredentials role;
  role.expiration = 0;
  role.session_token = "";
  portal.set_role("123", "admin", role);
  write_cache(cache_record(std::chrono::hours(1)));
  auto sso = sso_provider();
  auto first = sso->resolve_credentials();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->session_token, "");
  ASSERT_TRUE(sso->resolve_credentials());
  EXPECT_EQ(portal.service().request_count(), 2u);
}

TEST_F(SsoTest, StaleAccessTokenIsRefreshedOnceAndTheFileIsLeftAlone) {
  const std::string on_disk = cache_record(std::chrono::seconds(59)).dump();
  write_cache(on_disk);
  auto sso = sso_provider();
  auto credentials = sso->resolve_credentials();
  ASSERT_TRUE(credentials) << credentials.error().display();
  ASSERT_EQ(count("/token"), 1u);
  const auto token_request = portal.service().requests().front();
  EXPECT_EQ(token_request.headers.get("Content-Type"), "application/json");
  EXPECT_EQ(token_request.body,
            R"({"grant_type":"refresh_token","client_id":"client","client_secret":"client-secret","refresh_token":"refresh-1"})");
  EXPECT_EQ(portal.service().requests().back().headers.get("x-qv-sorvendel-bearer-token"),
            portal.last_issued_access_token());
  EXPECT_EQ(zib::testkit::read_file_text(cache_file()), on_disk);
  ASSERT_TRUE(sso->resolve_credentials());
  EXPECT_EQ(count("/token"), 1u);
}

TEST_F(SsoTest, RefreshPreconditionsFailBeforeAnyRequest) {
  struct Case {
    std::function<void(nlohmann::json&)> change;
    std::string code;
  };
  const auto past = [this](std::chrono::seconds by) {
    return std::chrono::duration_cast<std::chrono::seconds>((now() - by).time_since_epoch()).count();
  };
  const std::vector<Case> cases = {
      {[](nlohmann::json& r) { r["refresh_token"] = " "; r["client_id"] = ""; }, "CliSsoTokenRefreshMissing"},
      {[](nlohmann::json& r) { r["client_secret_expires_at"] = 0; }, "CliSsoTokenRefreshExpiresParse"},
      {[&](nlohmann::json& r) { r["client_secret_expires_at"] = past(std::chrono::seconds(1)); },
       "CliSsoTokenRefreshExpired"},
      {[](nlohmann::json& r) { r["client_secret"] = "  "; }, "CliSsoTokenClientMissing"},
  };
  const std::string shown = cache_file().string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    nlohmann::json record = cache_record(std::chrono::seconds(0));
    c.change(record);
    write_cache(record);
    auto result = sso_provider()->resolve_credentials();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, c.code);
    EXPECT_NE(result.error().message.find(shown), std::string::npos);
  }
  EXPECT_EQ(portal.service().request_count(), 0u);
}

TEST_F(SsoTest, CacheFileFaults) {
  write_cache("\n\t ");
  auto empty = sso_provider()->resolve_credentials();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().code, "CliSsoTokenCacheEmpty");
  EXPECT_EQ(empty.error().message, "sso token cache file " + cache_file().string() +
                                       " was empty; please run 'jov sso login' to re-authenticate");

  for (const char* text : {R"({"client_id": null})", R"({"client_secret_expires_at": "1"})"}) {
    write_cache(text);
    auto broken = sso_provider()->resolve_credentials();
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().code, "CliSsoTokenCacheUnmarshal") << text;
  }

  write_cache("[]");
  auto defaults = sso_provider()->resolve_credentials();
  ASSERT_FALSE(defaults);
  EXPECT_EQ(defaults.error().code, "CliSsoTokenRefreshMissing");
  EXPECT_EQ(portal.service().request_count(), 0u);
}

TEST_F(SsoTest, RefreshRetriesServerErrorsWithBackOff) {
  write_cache(cache_record(std::chrono::seconds(0)));
  portal.script({zib::testkit::json_answer(503, "{}"), zib::testkit::json_answer(503, "{}")});
  ASSERT_TRUE(sso_provider()->resolve_credentials());
  EXPECT_EQ(count("/token"), 3u);
  ASSERT_EQ(pauses().size(), 2u);
  EXPECT_GE(pauses()[0], 200ms);
  EXPECT_LT(pauses()[0], 300ms);
  EXPECT_GE(pauses()[1], 400ms);
  EXPECT_LT(pauses()[1], 500ms);

  portal.service().clear_log();
  portal.script({zib::testkit::json_answer(500, "{}"), zib::testkit::json_answer(500, "{}"),
                 zib::testkit::json_answer(500, "{}")});
  auto failed = sso_provider()->resolve_credentials();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, "CliSsoTokenRefreshFailed");
  EXPECT_EQ(failed.error().message,
            "failed to refresh SSO access token; please run 'jov sso login' to re-authenticate");
  EXPECT_EQ(http_source(failed.error()).status, 500);
  EXPECT_EQ(count("/token"), 3u);
}

TEST_F(SsoTest, RefreshAnswersThatEndTheAttempts) {
  write_cache(cache_record(std::chrono::seconds(0)));
  FakeResponse denied;
  denied.status = 401;
  denied.body = "denied";
  portal.script({denied});
  auto plain = sso_provider()->resolve_credentials();
  ASSERT_FALSE(plain);
  const HttpFailure& failure = http_source(plain.error());
  EXPECT_EQ(failure.status, 401);
  EXPECT_FALSE(failure.error_code);
  EXPECT_EQ(failure.message, "denied");

  portal.script({zib::testkit::json_answer(200, R"({"access_token": "a", "expires_in": "3600"})")});
  auto undecodable = sso_provider()->resolve_credentials();
  ASSERT_FALSE(undecodable);
  EXPECT_EQ(undecodable.error().code, "CliSsoTokenRefreshFailed");
  EXPECT_EQ(http_source(undecodable.error()).status, 0);
  EXPECT_EQ(http_source(undecodable.error()).message.rfind("failed to decode response: ", 0), 0u);

  for (const char* lifetime : {"0", "9223372036854775807"}) {
    portal.script({zib::testkit::json_answer(200, std::string(R"({"access_token": "a", "expires_in": )") + lifetime + "}")});
    auto no_lifetime = sso_provider()->resolve_credentials();
    ASSERT_FALSE(no_lifetime);
    EXPECT_EQ(no_lifetime.error().code, "CliSsoTokenRefreshExpiresIn") << lifetime;
  }
  EXPECT_EQ(count("/token"), 4u);
}

TEST_F(SsoTest, RefreshThatRunsIntoTheTimeLimitIsNotRepeated) {
  write_cache(cache_record(std::chrono::seconds(0)));
  FakeResponse slow = zib::testkit::json_answer(200, "{}");
  slow.delay = std::chrono::seconds(4);
  portal.script({slow});
  SignInSettings with = portal_settings();
  with.request_timeout = std::chrono::seconds(1);
  auto result = provider("p", with)->resolve_credentials();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, "CliSsoTokenRefreshFailed");
  EXPECT_TRUE(http_source(result.error()).transport);
  EXPECT_EQ(count("/token"), 1u);
}

TEST_F(SsoTest, RejectedRefreshTokenWithTheSameTokenOnDisk) {
  write_cache(cache_record(std::chrono::seconds(0), "revoked"));
  auto result = sso_provider()->resolve_credentials();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, "CliSsoTokenRefreshExpired");
  EXPECT_EQ(result.error().message,
            "SSO refresh token has been rejected by the authorization server; please run 'jov sso login' to "
            "re-authenticate");
  EXPECT_EQ(count("/token"), 1u);
  EXPECT_EQ(count("/federation/credentials"), 0u);
}

TEST_F(SsoTest, RejectedRefreshTokenRecoversFromARenewedFile) {
  write_cache(cache_record(std::chrono::seconds(0), "revoked"));
  // The login tool renews the file while the refresh is on its way.
  portal.script([this](const zib::testkit::RecordedRequest&) {
    write_cache(cache_record(std::chrono::hours(1), "refresh-1"));
    return zib::testkit::oauth_error_answer(400, "INVALID_GRANT", "revoked");
  });
  auto result = sso_provider()->resolve_credentials();
  ASSERT_TRUE(result) << result.error().display();
  EXPECT_EQ(count("/token"), 1u);
  EXPECT_EQ(portal.service().requests().back().headers.get("x-qv-sorvendel-bearer-token"), "cached-access");
}

TEST_F(SsoTest, RejectedRefreshTokenWhoseRenewalAlsoFails) {
  write_cache(cache_record(std::chrono::seconds(0), "revoked"));
  portal.script([this](const zib::testkit::RecordedRequest&) {
    write_cache(cache_record(std::chrono::seconds(0), "refresh-1"));
    return zib::testkit::oauth_error_answer(400, "invalid_grant", "revoked");
  });
  portal.script({zib::testkit::json_answer(500, "{}"), zib::testkit::json_answer(500, "{}"),
                 zib::testkit::json_answer(500, "{}")});
  auto result = sso_provider()->resolve_credentials();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, "CliSsoTokenRefreshExpired");
  EXPECT_EQ(result.error().message,
            "SSO refresh token rejected; reloaded cache from disk but new refresh token also failed; please run "
            "'jov sso login'");
  ASSERT_NE(result.error().source, nullptr);
  EXPECT_EQ(result.error().source->credential.code, "CliSsoTokenRefreshFailed");
  EXPECT_EQ(count("/token"), 4u);
}

TEST_F(SsoTest, RejectedRefreshTokenWithTheFileGone) {
  write_cache(cache_record(std::chrono::seconds(0), "revoked"));
  portal.script([this](const zib::testkit::RecordedRequest&) {
    std::filesystem::remove(cache_file());
    return zib::testkit::oauth_error_answer(400, "invalid_grant", "revoked");
  });
  auto result = sso_provider()->resolve_credentials();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, "CliSsoTokenRefreshFailed");
  EXPECT_NE(result.error().message.find("; failed to reload cache from disk: CliSsoTokenCacheLoad: "),
            std::string::npos)
      << result.error().message;
  EXPECT_EQ(result.error().message.rfind("SSO refresh token rejected (CliSsoTokenRefreshInvalidGrant: ", 0), 0u);
}

TEST_F(SsoTest, PortalFailures) {
  write_cache(cache_record(std::chrono::hours(1)));
  struct Case {
    FakeResponse answer;
    std::size_t requests;
    std::uint16_t status;
    std::optional<std::string> code;
    std::string message;
    std::string request_id;
  };
  FakeResponse forbidden = zib::testkit::json_answer(403, R"({"ResponseMetadata": {"Error": {"Code": "Forbidden"}}})");
  forbidden.headers.emplace_back("x-zx-logid", "log-7");
  const std::vector<Case> cases = {
      {zib::testkit::json_answer(
           200, R"({"ResponseMetadata": {"RequestId": "r1", "Error": {"Code": "AccessDenied", "Message": "no"}},
                    "Result": null})"),
       1, 200, "AccessDenied", "no", "r1"},
      {zib::testkit::json_answer(200, R"({"ResponseMetadata": {"RequestId": "r1"}})"), 1, 0, std::nullopt,
       "GetRoleCredentials succeeded but response was empty", ""},
      {forbidden, 1, 403, "Forbidden", forbidden.body, "log-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    portal.service().clear_log();
    portal.script({c.answer});
    auto result = sso_provider()->resolve_credentials();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, "CliSsoPortalCredentials");
    const HttpFailure& failure = http_source(result.error());
    EXPECT_EQ(failure.status, c.status);
    EXPECT_EQ(failure.error_code, c.code);
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.request_id, c.request_id);
    EXPECT_EQ(portal.service().request_count(), c.requests);
  }

  portal.service().clear_log();
  portal.script({zib::testkit::json_answer(200, R"({"Result": {}})")});
  auto missing = sso_provider()->resolve_credentials();
  ASSERT_FALSE(missing);
  EXPECT_EQ(http_source(missing.error()).message.rfind("failed to decode response: ", 0), 0u);

  portal.service().clear_log();
  portal.script({zib::testkit::json_answer(502, "x"), zib::testkit::json_answer(502, "x"),
                 zib::testkit::json_answer(502, "x")});
  auto exhausted = sso_provider()->resolve_credentials();
  ASSERT_FALSE(exhausted);
  EXPECT_EQ(exhausted.error().message,
            "failed to get SSO role credentials; please run 'jov sso login' to re-authenticate");
  EXPECT_EQ(portal.service().request_count(), 3u);
}

TEST_F(SsoTest, BlankKeysAndProfileValuesAtThePortal) {
  write_cache(cache_record(std::chrono::hours(1)));
  zib::testkit::FakeRoleCredentials blank;
  blank.access_key_id = "  ";
  portal.set_role("123", "admin", blank);
  auto empty = sso_provider()->resolve_credentials();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().code, "CliSsoPortalCredentialsEmpty");
  EXPECT_EQ(empty.error().message, "SSO portal credentials response did not include access key or secret key");

  portal.service().clear_log();
  write_profile(" ", "admin");
  auto no_account = sso_provider()->resolve_credentials();
  ASSERT_FALSE(no_account);
  EXPECT_EQ(no_account.error().code, "CliConfigAccountIDMissing");
  EXPECT_EQ(portal.service().request_count(), 0u);

  portal.set_role("123", "a b/c", zib::testkit::FakeRoleCredentials{});
  write_profile(" 123 ", "a b/c");
  ASSERT_TRUE(sso_provider()->resolve_credentials());
  EXPECT_EQ(portal.service().requests().back().query, "account_id=123&role_name=a+b%2Fc");
}

}  // namespace
}  // namespace horvanteel::auth::test
