// Role assumption and the OIDC token exchange against the loopback fake of
// the security token service, which checks signatures as the service does.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "horvanteel_auth/sts.hpp"
#include "test_support.hpp"
#include "testkit/fake_signin_services/fake_security_token_service.hpp"

namespace horvanteel::auth::test {
namespace {

using zib::testkit::FakeResponse;
using zib::testkit::json_answer;
using zib::testkit::sts_error_answer;

class StsTest : public SignInTest {
 protected:
  StsTest() { sts.add_access_key("AK", "SK"); }

  void write_role_profile(const std::string& extra = "") {
    write_config(R"({"profiles": {"p": {"mode": "iamrole", "access-key": "AK", "secret-key": "SK",
        "role-name": "admin", "account-id": "123", "region": "  ", "disable-ssl": true)" +
                 extra + "}}}");
  }

  void write_oidc_profile(const std::string& token_file) {
    write_config(R"({"profiles": {"p": {"mode": "oidc", "oidc-token-file": " )" + token_file +
                 R"( ", "role-trn": " trn:iam::123:role/web ", "disable-ssl": true}}})");
  }

  std::unique_ptr<CliProvider> sts_provider() const {
    SignInSettings with = settings();
    with.sts_host = sts.host();
    return provider("p", with);
  }

  const HttpFailure& http_source(const CredentialError& error) const {
    EXPECT_NE(first_http_failure(error), nullptr) << error.display();
    return *first_http_failure(error);
  }

  zib::testkit::FakeSecurityTokenService sts;
};

TEST_F(StsTest, AssumeRoleIsSignedAndCachedForFiftyNineMinutes) {
  write_role_profile();
  auto role = sts_provider();
  auto first = role->resolve_credentials();
  ASSERT_TRUE(first) << first.error().display() << " " << (first.error().source ? first.error().source->http.display() : "");
  EXPECT_EQ(first->access_key_id, "STSAK");
  EXPECT_EQ(first->session_token, "sts-session-token");
  EXPECT_EQ(first->provider_name, "StsProvider");

  const auto request = sts.service().requests().front();
  EXPECT_EQ(request.query.substr(0, 52), "Action=AssumeRole&DurationSeconds=3600&RoleSessionNa");
  EXPECT_NE(request.query.find("&RoleTrn=trn%3Aiam%3A%3A123%3Arole%2Fadmin&Version=2018-01-01"), std::string::npos);
  EXPECT_EQ(request.headers.get("Accept"), "application/json");
  EXPECT_EQ(request.headers.get("x-content-sha256"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::string authorization = request.headers.get("Authorization").value_or("");
  EXPECT_NE(authorization.find("/cn-beijing/sts/request, SignedHeaders=content-type;host;x-content-sha256;x-date, "),
            std::string::npos)
      << authorization;
  EXPECT_FALSE(request.headers.contains("x-security-token"));

  sts.set_max_clock_skew(std::nullopt);
  advance(std::chrono::minutes(58));
  ASSERT_TRUE(role->resolve_credentials());
  EXPECT_EQ(sts.service().request_count(), 1u);
  advance(std::chrono::minutes(2));
  ASSERT_TRUE(role->resolve_credentials());
  ASSERT_EQ(sts.service().request_count(), 2u);
  auto session_of = [](const zib::testkit::RecordedRequest& r) {
    for (const auto& [key, value] : r.params) {
      if (key == "RoleSessionName") return value;
    }
    return std::string();
  };
  const auto log = sts.service().requests();
  EXPECT_EQ(session_of(log[0]).size(), 36u);
  EXPECT_NE(session_of(log[0]), session_of(log[1]));
}

TEST_F(StsTest, ConcurrentCallsShareOneFetch) {
  write_role_profile();
  auto role = sts_provider();
  std::vector<std::thread> callers;
  std::atomic<int> succeeded{0};
  for (int i = 0; i < 6; ++i) {
    callers.emplace_back([&] {
      if (role->resolve_credentials()) ++succeeded;
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(succeeded.load(), 6);
  EXPECT_EQ(sts.service().request_count(), 1u);
}

TEST_F(StsTest, SessionTokenIsSentAndSignedLast) {
  write_role_profile(R"(, "session-token": "ST")");
  ASSERT_TRUE(sts_provider()->resolve_credentials());
  const auto request = sts.service().requests().front();
  EXPECT_EQ(request.headers.get("x-security-token"), "ST");
  EXPECT_NE(request.headers.get("Authorization")->find("SignedHeaders=content-type;host;x-content-sha256;x-date;x-security-token,"),
            std::string::npos);
}

TEST_F(StsTest, WrongSecretIsRefusedOnceWithoutRetry) {
  sts.add_access_key("AK", "other-secret");
  write_role_profile();
  auto result = sts_provider()->resolve_credentials();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, "StsProviderAssumeRole");
  EXPECT_EQ(result.error().message, "failed to retrieve credentials with STS AssumeRole");
  EXPECT_EQ(http_source(result.error()).status, 403);
  EXPECT_EQ(http_source(result.error()).error_code, "SignatureDoesNotMatch");
  EXPECT_EQ(sts.service().request_count(), 1u);
}

TEST_F(StsTest, RetryableFailuresAreRepeatedFourTimesOneSecondApart) {
  write_role_profile();
  FakeResponse gateway;
  gateway.status = 502;
  gateway.body = "bad gateway";
  gateway.headers = {{"x-zx-logid", "log-502"}};
  sts.script({gateway, gateway, gateway, gateway});
  auto result = sts_provider()->resolve_credentials();
  ASSERT_FALSE(result);
  EXPECT_EQ(sts.service().request_count(), 4u);
  EXPECT_EQ(pauses(), std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(1000)));
  const HttpFailure& failure = http_source(result.error());
  EXPECT_EQ(failure.status, 502);
  EXPECT_EQ(failure.message, "bad gateway");
  EXPECT_EQ(failure.request_id, "log-502");
}

TEST_F(StsTest, AnswersThatCarryNoCredentials) {
  write_role_profile();
  const std::string credentials = R"({"AccessKeyId": "A", "SecretAccessKey": "S"})";
  struct Case {
    FakeResponse answer;
    std::size_t requests;
    std::uint16_t status;
    std::string message_start;
  };
  const std::vector<Case> cases = {
      {json_answer(200, R"({"ResponseMetadata": {"RequestId": "r", "Error": {"Code": "Denied", "Message": "m"}},
                           "Result": {"Credentials": )" + credentials + "}}"),
       1, 200, "m"},
      {json_answer(200, R"({"Result": null})"), 1, 0, "STS response did not contain credentials"},
      {json_answer(200, R"({"Result": {}})"), 1, 0, "failed to decode STS response: "},
      {json_answer(500, R"({"ResponseMetadata": {"RequestId": "r5"}})"), 1, 500, "{\"ResponseMetadata\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message_start);
    sts.service().clear_log();
    sts.script({c.answer});
    auto result = sts_provider()->resolve_credentials();
    ASSERT_FALSE(result);
    EXPECT_EQ(sts.service().request_count(), c.requests);
    EXPECT_EQ(http_source(result.error()).status, c.status);
    EXPECT_EQ(http_source(result.error()).message.rfind(c.message_start, 0), 0u) << http_source(result.error()).message;
  }

  sts.service().clear_log();
  sts.script({sts_error_answer(200, "Throttling", "slow down")});
  ASSERT_TRUE(sts_provider()->resolve_credentials());
  EXPECT_EQ(sts.service().request_count(), 2u);
}

TEST_F(StsTest, ExpiredTimeFillsTheExpiration) {
  auto decoded = read_sts_response(zib::platform::HttpResponse{
      200, {}, R"({"Result": {"Credentials": {"AccessKeyId": "A", "ExpiredTime": "2030-01-01T00:00:00Z"}}})"});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->expiration, "2030-01-01T00:00:00Z");
  auto both = read_sts_response(zib::platform::HttpResponse{
      200, {}, R"({"Result": {"Credentials": {"Expiration": "x", "ExpiredTime": "y"}}})"});
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().message.rfind("failed to decode STS response: ", 0), 0u);
}

TEST_F(StsTest, OidcTokenFileIsExchangedAndRenewedAMinuteEarly) {
  set_now(std::chrono::floor<std::chrono::seconds>(now()));
  const std::string token = "header.payload.signature\n";
  zib::testkit::write_file_text(dir_ / "token", token);
  sts.add_oidc_token(token, "trn:iam::123:role/web");
  zib::testkit::FakeStsCredentials issued;
  issued.expiration = format_rfc3339_seconds(now() + std::chrono::hours(1));
  sts.set_credentials(issued);
  write_oidc_profile((dir_ / "token").string());

  auto oidc = sts_provider();
  auto first = oidc->resolve_credentials();
  ASSERT_TRUE(first) << first.error().display();
  EXPECT_EQ(first->provider_name, "OIDC");
  const auto request = sts.service().requests().front();
  EXPECT_EQ(request.query, "Action=AssumeRoleWithOIDC&Version=2018-01-01");
  EXPECT_EQ(request.headers.get("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.body,
            "DurationSeconds=3660&OIDCToken=header.payload.signature%0A"
            "&RoleSessionName=horvanteel-go-sdk-oidc-session&RoleTrn=trn%3Aiam%3A%3A123%3Arole%2Fweb");

  // Stored until a minute before the answer's expiry, that instant included.
  advance(std::chrono::minutes(59));
  ASSERT_TRUE(oidc->resolve_credentials());
  EXPECT_EQ(sts.service().request_count(), 1u);
  advance(std::chrono::seconds(1));
  ASSERT_TRUE(oidc->resolve_credentials());
  EXPECT_EQ(sts.service().request_count(), 2u);
}

TEST_F(StsTest, OidcFailures) {
  write_oidc_profile((dir_ / "missing").string());
  auto missing = sts_provider()->resolve_credentials();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "OIDCTokenFileLoad");
  EXPECT_EQ(missing.error().message, "failed to read OIDC token file " + (dir_ / "missing").string());

  zib::testkit::write_file_text(dir_ / "binary", "\xFF\xFE");
  write_oidc_profile((dir_ / "binary").string());
  auto binary = sts_provider()->resolve_credentials();
  ASSERT_FALSE(binary);
  EXPECT_EQ(binary.error().code, "OIDCTokenFileLoad");
  EXPECT_EQ(sts.service().request_count(), 0u);

  zib::testkit::write_file_text(dir_ / "token", "");
  write_oidc_profile((dir_ / "token").string());
  auto refused = sts_provider()->resolve_credentials();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "OIDCAssumeRole");
  EXPECT_EQ(http_source(refused.error()).error_code, "InvalidIdentityToken");
  EXPECT_EQ(sts.service().request_count(), 1u);

  sts.add_oidc_token("", "trn:iam::123:role/web");
  sts.set_credentials(zib::testkit::FakeStsCredentials{"A", "S", "T", ""});
  auto no_expiry = sts_provider()->resolve_credentials();
  ASSERT_FALSE(no_expiry);
  EXPECT_EQ(no_expiry.error().code, "CliTokenExpirationParse");
  EXPECT_EQ(no_expiry.error().message, "expires_at is empty");

  sts.service().clear_log();
  FakeResponse busy = json_answer(429, "{}");
  sts.script({busy, busy, busy, busy});
  auto throttled = sts_provider()->resolve_credentials();
  ASSERT_FALSE(throttled);
  EXPECT_EQ(sts.service().request_count(), 4u);
}

}  // namespace
}  // namespace horvanteel::auth::test
