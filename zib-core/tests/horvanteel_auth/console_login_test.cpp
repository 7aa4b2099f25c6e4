// Console-login credentials: the login token cache and the refresh at the
// sign-in service, against the loopback token endpoint fake.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "horvanteel_auth/console_login.hpp"
#include "test_support.hpp"
#include "testkit/fake_signin_services/fake_console_login_endpoint.hpp"

namespace horvanteel::auth::test {
namespace {

using zib::platform::Expected;
using zib::testkit::FakeResponse;
using zib::testkit::json_answer;

// Sets up profile p in console-login mode with the session work, and a loopback endpoint that
// accepts refresh-1 from client. Tests put a record in the cache file, resolve, and then compare
// the result with the number of requests the endpoint saw. A refresh token that was not registered
// here, such as revoked, is rejected.
class ConsoleLoginTest : public SignInTest {
 protected:
  ConsoleLoginTest() {
    endpoint.add_refresh_token("refresh-1", "client");
    write_config(R"({"profiles": {"p": {"mode": "console-login", "login-session": " work "}}})");
  }

  // The file is named after the digest of the trimmed session name, while the profile writes it as
  // " work ". A provider that hashed the untrimmed name would look for another file.
  std::filesystem::path cache_file() const { return dir_.path() / "login" / "cache" / (sha1_hex("work") + ".json"); }

  // A record whose access token was issued `age` ago and lives an hour.
  nlohmann::json record(std::chrono::seconds age, const std::string& refresh = "refresh-1") const {
    nlohmann::json out;
    // The key id is padded on purpose: the tests expect CAK, so cached credentials must be
    // trimmed.
    out["access_token"] = {{"access_key_id", " CAK "}, {"secret_access_key", "CSK"}, {"session_token", "CST"}};
    out["issued_at"] = format_rfc3339_seconds(now() - age);
    out["expires_in"] = 3600;
    out["token_type"] = "Bearer";
    out["refresh_token"] = refresh;
    out["client_id"] = "client";
    out["scope"] = "";
    // The extra slashes must be cut off before the token path is appended, since the refresh test
    // expects exactly /authorize/oauth/token.
    out["endpoint_url"] = endpoint.base_url() + "///";
    return out;
  }

  void write_cache(const std::string& text) const {
    std::filesystem::create_directories(cache_file().parent_path());
    zib::testkit::write_file_text(cache_file(), text);
  }

  std::unique_ptr<CliProvider> login_provider() const { return provider("p", settings()); }

  // Starts from a new provider, so the cache file is read again on each call. Tests about
  // credentials kept in memory call login_provider() once and hold on to it.
  Expected<CloudCredentials, CredentialError> resolve() const { return login_provider()->resolve_credentials(); }

  void expect_code(const Expected<CloudCredentials, CredentialError>& result, const std::string& code) const {
    ASSERT_FALSE(result) << code;
    EXPECT_EQ(result.error().code, code) << result.error().display();
  }

  zib::testkit::FakeConsoleLoginEndpoint endpoint;
};

TEST_F(ConsoleLoginTest, FreshCachedTokenNeedsNoRequest) {
  // issued_at is stored in whole seconds. Dropping the fraction from the clock keeps the remaining
  // lifetime exact, which matters for a check one second away from the limit.
  set_now(std::chrono::floor<std::chrono::seconds>(now()));
  // Issued 3539 s ago with a lifetime of 3600 s, the token has 61 s left, just over the one-minute
  // margin.
  write_cache(record(std::chrono::seconds(3600 - 61)).dump());
  auto login = login_provider();
  auto result = login->resolve_credentials();
  ASSERT_TRUE(result) << result.error().display();
  EXPECT_EQ(result->access_key_id, "CAK");
  EXPECT_EQ(result->session_token, "CST");
  EXPECT_EQ(result->provider_name, "CliProvider");
  EXPECT_EQ(endpoint.service().request_count(), 0u);

  // The same document given as a JSON string yields the same credentials.
  nlohmann::json as_text = record(std::chrono::seconds(0));
  as_text["access_token"] = as_text["access_token"].dump();
  write_cache(as_text.dump());
  // Goes through a new provider, because login could answer from the credentials it already holds
  // without reading the new record.
  auto from_text = resolve();
  ASSERT_TRUE(from_text);
  EXPECT_EQ(from_text->access_key_id, "CAK");
}

TEST_F(ConsoleLoginTest, StaleTokenIsRefreshedOnceAndTheFileIsLeftAlone) {
  set_now(std::chrono::floor<std::chrono::seconds>(now()));
  // Here 3541 s have passed and 59 s are left, so the cached token is too close to its end and a
  // refresh follows.
  nlohmann::json stale = record(std::chrono::seconds(3600 - 59));
  stale["scope"] = " openid ";
  write_cache(stale.dump());
  const std::string on_disk = zib::testkit::read_file_text(cache_file());
  auto login = login_provider();
  auto result = login->resolve_credentials();
  ASSERT_TRUE(result) << result.error().display();
  EXPECT_EQ(result->access_key_id, "LOGINAK");
  ASSERT_EQ(endpoint.service().request_count(), 1u);
  const auto request = endpoint.service().requests().front();
  EXPECT_EQ(request.path, "/authorize/oauth/token");
  EXPECT_EQ(request.headers.get("Content-Type"), "application/x-www-form-urlencoded");
  // The scope keeps its outer spaces, each sent as a plus sign, and the fields stay in this order.
  EXPECT_EQ(request.body, "grant_type=refresh_token&client_id=client&refresh_token=refresh-1&scope=+openid+");
  // The refreshed token is not written back, so the file still holds the stale record and later
  // calls depend on the provider's memory.
  EXPECT_EQ(zib::testkit::read_file_text(cache_file()), on_disk);

  ASSERT_TRUE(login->resolve_credentials());
  // Half an hour on, the file would still call for a refresh. The unchanged request count shows
  // that the credentials in memory are used.
  advance(std::chrono::minutes(30));
  ASSERT_TRUE(login->resolve_credentials());
  EXPECT_EQ(endpoint.service().request_count(), 1u);
}

TEST_F(ConsoleLoginTest, UnusableCachedTokensLeadToARefresh) {
  // Each change spoils one part of an otherwise fresh record. None of them is an error for the
  // caller, because the refresh token is still usable.
  const std::vector<std::function<void(nlohmann::json&)>> changes = {
      [](nlohmann::json& r) { r["expires_in"] = 0; },
      [](nlohmann::json& r) { r["expires_in"] = -5; },
      [](nlohmann::json& r) { r["issued_at"] = "yesterday"; },
      [](nlohmann::json& r) { r["access_token"] = nullptr; },
      [](nlohmann::json& r) { r["access_token"]["session_token"] = "  "; },
      [](nlohmann::json& r) { r["access_token"] = "not json"; },
  };
  for (const auto& change : changes) {
    nlohmann::json cached = record(std::chrono::seconds(0));
    change(cached);
    write_cache(cached.dump());
    EXPECT_TRUE(resolve()) << cached.dump();
  }
  // Every resolve() above used a new provider, so each spoiled record costs exactly one request.
  EXPECT_EQ(endpoint.service().request_count(), changes.size());
  nlohmann::json no_scope = record(std::chrono::seconds(0));
  // A blank scope is left out of the form altogether, although a scope with content is sent
  // untrimmed. The zero lifetime is there only to force the refresh.
  no_scope["scope"] = "   ";
  no_scope["expires_in"] = 0;
  write_cache(no_scope.dump());
  ASSERT_TRUE(resolve());
  EXPECT_EQ(endpoint.service().requests().back().body.find("scope"), std::string::npos);
}

TEST_F(ConsoleLoginTest, CacheFileFaults) {
  auto missing = resolve();
  expect_code(missing, "CliConsoleLoginCacheMissing");
  EXPECT_EQ(missing.error().message,
            "failed to load console-login token cache file " + cache_file().string() + "; please run 'jov login' first");
  write_cache("\n\t ");
  expect_code(resolve(), "CliConsoleLoginCacheEmpty");
  // Null is refused for a string here, whereas the CLI config reads a null current as empty.
  write_cache(R"({"client_id": null})");
  expect_code(resolve(), "CliConsoleLoginCacheUnmarshal");
  // An empty array is accepted as a record with nothing filled in, so the first complaint is about
  // the refresh token and not about the format.
  write_cache("[]");
  expect_code(resolve(), "CliConsoleLoginRefreshTokenMissing");
  // The refresh token is checked before the client id, so the latter is reported only once the
  // former is present.
  write_cache(R"({"refresh_token": "r"})");
  auto no_client = resolve();
  expect_code(no_client, "CliConsoleLoginClientIDMissing");
  EXPECT_EQ(no_client.error().message,
            "console-login cache for login_session work does not contain client_id; please run 'jov login' to "
            "regenerate");
  EXPECT_EQ(endpoint.service().request_count(), 0u);

  // The variable replaces the cache directory, and the path in the missing-file message shows
  // where the provider looked.
  auto elsewhere = zib::platform::env::EnvGuard::set("HORVANTEEL_LOGIN_CACHE_DIRECTORY", (dir_ / "other").string());
  auto moved = resolve();
  ASSERT_FALSE(moved);
  EXPECT_NE(moved.error().message.find((dir_ / "other").string()), std::string::npos);
}

TEST_F(ConsoleLoginTest, RefreshOnlyOverHttpsOrToLoopback) {
  // Plain HTTP is refused for a remote host, and the loopback exception does not extend to other
  // schemes such as ftp. The record is two hours old, so a refresh is needed each time.
  for (const char* url : {"http://signin.example.com", "ftp://127.0.0.1"}) {
    nlohmann::json cached = record(std::chrono::hours(2));
    cached["endpoint_url"] = url;
    write_cache(cached.dump());
    auto refused = resolve();
    expect_code(refused, "CliConsoleLoginEndpointInsecure");
    EXPECT_EQ(refused.error().message.find("refresh-1"), std::string::npos);
  }
  // No scheme at all: nothing can be sent, and each attempt fails alike.
  nlohmann::json cached = record(std::chrono::hours(2));
  cached["endpoint_url"] = "not a url";
  write_cache(cached.dump());
  expect_code(resolve(), "CliConsoleLoginRefreshTokenFailed");
  // Two pauses mean three attempts. The total covers the whole test, so the two refused addresses
  // above were not retried.
  EXPECT_EQ(pauses().size(), 2u);
  EXPECT_EQ(endpoint.service().request_count(), 0u);
}

TEST_F(ConsoleLoginTest, RefreshAnswers) {
  write_cache(record(std::chrono::hours(2)).dump());
  // Only the first two answers are scripted. The third attempt gets the endpoint's normal reply,
  // which gives three requests with a pause between each pair.
  endpoint.script({json_answer(503, "{}"), json_answer(503, "{}")});
  ASSERT_TRUE(resolve());
  EXPECT_EQ(endpoint.service().request_count(), 3u);
  EXPECT_EQ(pauses().size(), 2u);

  FakeResponse denied;
  denied.status = 401;
  denied.body = "denied";
  endpoint.script({denied});
  auto refused = resolve();
  expect_code(refused, "CliConsoleLoginRefreshTokenFailed");
  // The body is not JSON, so its text becomes the message and no error code is set.
  EXPECT_EQ(first_http_failure(refused.error())->message, "denied");
  EXPECT_FALSE(first_http_failure(refused.error())->error_code);

  // The lifetime is valid but the token text cannot be parsed, so the error carries the parse
  // failure as its source.
  endpoint.script({json_answer(200, R"({"access_token": "not json", "expires_in": 3600})")});
  auto unparsable = resolve();
  expect_code(unparsable, "CliConsoleLoginAccessTokenInvalid");
  EXPECT_EQ(unparsable.error().message,
            "console-login refresh succeeded but the new access_token could not be parsed into STS credentials");
  ASSERT_NE(unparsable.error().source, nullptr);
  EXPECT_EQ(unparsable.error().source->kind, ErrorSource::Kind::Parse);

  // This reuses the error code above with another message: a lifetime of zero is reported as such,
  // even though the empty object holds no keys either.
  endpoint.script({json_answer(200, R"({"access_token": "{}", "expires_in": 0})")});
  auto no_lifetime = resolve();
  expect_code(no_lifetime, "CliConsoleLoginAccessTokenInvalid");
  EXPECT_EQ(no_lifetime.error().message,
            "console-login refresh response did not include a valid access_token and expires_in");
}

TEST_F(ConsoleLoginTest, RejectedRefreshTokenReadsTheFileOnceMore) {
  // After the rejection the file is read again, but it still holds the same refresh token. Sending
  // that again would be pointless, so the count stays at one.
  write_cache(record(std::chrono::hours(2), "revoked").dump());
  auto same = resolve();
  expect_code(same, "CliConsoleLoginRefreshTokenExpired");
  EXPECT_EQ(same.error().message,
            "console-login refresh token has been rejected by signin service; please run 'jov login' to "
            "re-authenticate");
  EXPECT_EQ(endpoint.service().request_count(), 1u);

  endpoint.service().clear_log();
  write_cache(record(std::chrono::hours(2), "revoked").dump());
  // The handler rewrites the cache while the request is being answered, as a login in another
  // process might. The new record has a fresh access token, so it is used directly and no second
  // request is made.
  endpoint.script([this](const zib::testkit::RecordedRequest&) {
    write_cache(record(std::chrono::seconds(0), "renewed").dump());
    return zib::testkit::oauth_error_answer(400, "invalid_grant", "revoked");
  });
  ASSERT_TRUE(resolve());
  EXPECT_EQ(endpoint.service().request_count(), 1u);

  endpoint.service().clear_log();
  write_cache(record(std::chrono::hours(2), "revoked").dump());
  // This time the file gains a different refresh token but a stale access token. The new refresh
  // token is tried once, and after its rejection the provider gives up instead of reading the file
  // again.
  endpoint.script([this](const zib::testkit::RecordedRequest&) {
    write_cache(record(std::chrono::hours(2), "also-revoked").dump());
    return zib::testkit::oauth_error_answer(400, "invalid_grant", "revoked");
  });
  auto twice = resolve();
  expect_code(twice, "CliConsoleLoginRefreshTokenExpired");
  EXPECT_EQ(twice.error().message,
            "console-login refresh token rejected; reloaded cache from disk but new refresh token also failed; please "
            "run 'jov login'");
  EXPECT_EQ(endpoint.service().request_count(), 2u);

  write_cache(record(std::chrono::hours(2), "revoked").dump());
  // The file disappears during the request, so the reload fails as well. The message has to keep
  // both causes: the rejection at its start and the reload error after it.
  endpoint.script([this](const zib::testkit::RecordedRequest&) {
    std::filesystem::remove(cache_file());
    return zib::testkit::oauth_error_answer(400, "invalid_grant", "revoked");
  });
  auto gone = resolve();
  expect_code(gone, "CliConsoleLoginRefreshTokenExpired");
  EXPECT_EQ(gone.error().message.rfind("console-login refresh token rejected (CliConsoleLoginInvalidGrant: ", 0), 0u);
  EXPECT_NE(gone.error().message.find("failed to reload cache from disk: CliConsoleLoginCacheMissing: "),
            std::string::npos);
}

}  // namespace
}  // namespace horvanteel::auth::test
