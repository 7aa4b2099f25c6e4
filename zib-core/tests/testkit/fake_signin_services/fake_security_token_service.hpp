#pragma once

// A loopback fake of the security token service. AssumeRole (GET, signed
// with HMAC-SHA256) is checked as the real service checks it: the signature
// is recomputed from the request as received with the secret of the access
// key named in the Authorization header. AssumeRoleWithOIDC (POST form) is
// checked against the OIDC tokens the test registered. Answers use the
// service's JSON envelope, errors included.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"
#include "testkit/fake_signin_services/scripted_answers.hpp"

namespace zib::testkit {

struct FakeStsCredentials {
  std::string access_key_id = "STSAK";
  std::string secret_access_key = "sts-secret";
  std::string session_token = "sts-session-token";
  std::string expiration = "2099-01-01T00:00:00Z";
};

class FakeSecurityTokenService {
 public:
  FakeSecurityTokenService();

  // "127.0.0.1:PORT", the host setting of the sign-in package.
  std::string host() const;

  // Long-term keys the service accepts for AssumeRole.
  void add_access_key(const std::string& access_key_id, const std::string& secret_access_key);
  // An OIDC token (the whole token file's content) valid for one role.
  void add_oidc_token(const std::string& token, const std::string& role_trn);
  // What the next successful answers hand out.
  void set_credentials(FakeStsCredentials credentials);
  // Signed requests whose x-date is further than this from the wall clock
  // are refused (15 minutes by default); nullopt turns the check off for
  // tests that move the client's clock.
  void set_max_clock_skew(std::optional<std::chrono::seconds> skew);

  // These answers replace the computed ones of the next requests.
  void script(std::vector<FakeResponse> answers) { scripted_.push(std::move(answers)); }
  void script(FakeHandler handler) { scripted_.push(std::move(handler)); }

  FakeHttpService& service() { return service_; }

 private:
  FakeResponse assume_role(const RecordedRequest& request);
  FakeResponse assume_role_with_oidc(const RecordedRequest& request);
  FakeResponse success();

  FakeHttpService service_;
  ScriptedAnswers scripted_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> secrets_;
  std::map<std::string, std::string> oidc_tokens_;
  FakeStsCredentials credentials_;
  std::optional<std::chrono::seconds> max_skew_ = std::chrono::minutes(15);
  int answered_ = 0;
};

// The service's error envelope.
FakeResponse sts_error_answer(int status, const std::string& code, const std::string& message);

}  // namespace zib::testkit
