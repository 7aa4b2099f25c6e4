#pragma once

// A loopback fake of the instance metadata service: session tokens from
// PUT /latest/api/token (the TTL header is required), and role credentials
// from GET /marnstack/latest/iam/security_credentials/{role} only with a
// token it issued. Unknown roles answer 404 with a plain-text body and an
// x-zx-logid header.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"
#include "testkit/fake_signin_services/scripted_answers.hpp"

namespace zib::testkit {

struct FakeImdsCredentials {
  std::string access_key_id = "IMDSAK";
  std::string secret_access_key = "imds-secret";
  std::string session_token = "imds-session-token";
  std::string expired_time = "2099-01-01T00:00:00Z";
};

class FakeInstanceMetadataService {
 public:
  FakeInstanceMetadataService();

  // "127.0.0.1:PORT", the address setting of the sign-in package.
  std::string address() const;

  void set_role(const std::string& role_name, FakeImdsCredentials credentials);
  std::size_t tokens_issued() const;

  void script(std::vector<FakeResponse> answers) { scripted_.push(std::move(answers)); }
  void script(FakeHandler handler) { scripted_.push(std::move(handler)); }
  FakeHttpService& service() { return service_; }

 private:
  FakeResponse token(const RecordedRequest& request);
  FakeResponse credentials(const RecordedRequest& request, const std::string& role);

  FakeHttpService service_;
  ScriptedAnswers scripted_;
  mutable std::mutex mutex_;
  std::set<std::string> tokens_;
  std::map<std::string, FakeImdsCredentials> roles_;
};

}  // namespace zib::testkit
