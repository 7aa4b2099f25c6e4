// Instance role credentials against the loopback metadata service fake.

#include <gtest/gtest.h>

#include "horvanteel_auth/imds.hpp"
#include "test_support.hpp"
#include "testkit/fake_signin_services/fake_instance_metadata_service.hpp"

namespace horvanteel::auth::test {
namespace {

using zib::testkit::FakeResponse;

FakeResponse answer(int status, std::string body) {
  FakeResponse out;
  out.status = status;
  out.body = std::move(body);
  out.headers = {{"x-zx-logid", "log-1"}};
  return out;
}

class ImdsTest : public SignInTest {
 protected:
  ImdsTest() {
    imds.set_role("a b/c", zib::testkit::FakeImdsCredentials{});
    write_config(R"({"profiles": {"p": {"mode": "ecsrole", "role-name": " a b/c "}}})");
  }

  std::unique_ptr<CliProvider> ecs_provider() const {
    SignInSettings with = settings();
    with.imds_address = imds.address() + "/";
    return provider("p", with);
  }

  zib::testkit::FakeInstanceMetadataService imds;
};

TEST_F(ImdsTest, SessionTokenThenRoleCredentials) {
  auto result = ecs_provider()->resolve_credentials();
  ASSERT_TRUE(result) << result.error().display();
  EXPECT_EQ(result->access_key_id, "IMDSAK");
  EXPECT_EQ(result->provider_name, "EcsRoleProvider");
  const auto log = imds.service().requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "PUT");
  EXPECT_EQ(log[0].headers.get("X-marn-ecs-metadata-token-ttl-seconds"), "21600");
  EXPECT_EQ(log[1].path, "/marnstack/latest/iam/security_credentials/a b/c");
  // The token's trailing line feed is not sent.
  EXPECT_EQ(log[1].headers.get("X-marn-ecs-metadata-token"), "imds-token-1");
}

TEST_F(ImdsTest, SwitchedOffUnlessFreshCredentialsAreHeld) {
  zib::testkit::FakeImdsCredentials issued;
  issued.expired_time = format_rfc3339_seconds(now() + std::chrono::minutes(10) + std::chrono::seconds(1));
  imds.set_role("a b/c", issued);
  auto ecs = ecs_provider();
  ASSERT_TRUE(ecs->resolve_credentials());
  for (const char* value : {"TRUE", "True"}) {
    auto off = zib::platform::env::EnvGuard::set("HORVANTEEL_ECS_METADATA_DISABLED", value);
    ASSERT_TRUE(ecs->resolve_credentials()) << "fresh credentials still serve";
    auto fresh_provider = ecs_provider()->resolve_credentials();
    ASSERT_FALSE(fresh_provider);
    EXPECT_EQ(fresh_provider.error().code, "EcsRoleDisabled");
    EXPECT_EQ(fresh_provider.error().message,
              "IMDS credential retrieval is disabled via HORVANTEEL_ECS_METADATA_DISABLED=true");
  }
  for (const char* value : {"1", "yes", " true"}) {
    auto on = zib::platform::env::EnvGuard::set("HORVANTEEL_ECS_METADATA_DISABLED", value);
    EXPECT_TRUE(ecs_provider()->resolve_credentials()) << value;
  }
}

TEST_F(ImdsTest, TokenFailuresAreRepeatedFourTimes) {
  imds.script({answer(201, "x"), answer(500, "x"), answer(500, "x"), answer(503, "busy")});
  auto failed = ecs_provider()->resolve_credentials();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, "EcsRoleTokenFailed");
  EXPECT_EQ(failed.error().message, "failed to get IMDSv2 token");
  EXPECT_EQ(first_http_failure(failed.error())->status, 503);
  EXPECT_EQ(imds.service().request_count(), 4u);
  EXPECT_EQ(pauses().size(), 3u);

  imds.script({answer(200, "  \n")});
  auto empty = ecs_provider()->resolve_credentials();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().code, "EcsRoleTokenEmpty");
}

TEST_F(ImdsTest, CredentialFailures) {
  write_config(R"({"profiles": {"p": {"mode": "ecsrole", "role-name": "unknown"}}})");
  auto unknown = ecs_provider()->resolve_credentials();
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().code, "EcsRoleCredentialsFailed");
  EXPECT_EQ(unknown.error().message, "failed to get credentials for role unknown from IMDS");
  const HttpFailure* failure = first_http_failure(unknown.error());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->status, 404);
  EXPECT_EQ(failure->message, "Not Found");
  EXPECT_EQ(failure->request_id, "fake-imds-log");
  EXPECT_EQ(imds.service().request_count(), 5u);  // one token, four credential requests

  struct Case {
    zib::testkit::FakeImdsCredentials issued;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"", "S", "T", "2099-01-01T00:00:00Z"}, "EcsRoleCredentialsEmpty", "IMDS returned empty credentials"},
      {{"A", "S", "T", ""}, "EcsRoleExpirationParse", "failed to parse credential expiration: "},
      {{"A", "S", "T", "soon"}, "EcsRoleExpirationParse", "failed to parse credential expiration: soon"},
  };
  write_config(R"({"profiles": {"p": {"mode": "ecsrole", "role-name": "r"}}})");
  for (const auto& c : cases) {
    imds.set_role("r", c.issued);
    auto result = ecs_provider()->resolve_credentials();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, c.code);
    EXPECT_EQ(result.error().message, c.message);
  }
}

TEST_F(ImdsTest, ExpirationWithAnOffsetAndAnEmptySessionToken) {
  imds.set_role("a b/c", {"A", "S", "", "2099-03-04T08:00:00+08:00"});
  auto ecs = ecs_provider();
  auto result = ecs->resolve_credentials();
  ASSERT_TRUE(result) << result.error().display();
  EXPECT_EQ(result->session_token, "");
  // Reused: the stored expiry is midnight UTC of that day, far ahead.
  ASSERT_TRUE(ecs->resolve_credentials());
  EXPECT_EQ(imds.service().request_count(), 2u);
  set_now(*parse_expires_at("2099-03-03T23:55:01Z"));
  ASSERT_TRUE(ecs->resolve_credentials());
  EXPECT_EQ(imds.service().request_count(), 4u);
}

}  // namespace
}  // namespace horvanteel::auth::test
