#pragma once

// A loopback fake of the console-login sign-in service's token endpoint
// (POST /authorize/oauth/token, form body, refresh-token grant). Valid
// refresh tokens of registered clients get a new access token whose text is
// the JSON document of temporary credentials; anything else gets the OAuth
// error JSON (invalid_grant for an unknown refresh token).

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"
#include "testkit/fake_signin_services/scripted_answers.hpp"

namespace zib::testkit {

struct FakeConsoleCredentials {
  std::string access_key_id = "LOGINAK";
  std::string secret_access_key = "login-secret";
  std::string session_token = "login-session-token";
};

class FakeConsoleLoginEndpoint {
 public:
  FakeConsoleLoginEndpoint();

  std::string base_url() const { return service_.base_url(); }

  // A refresh token that `client_id` may exchange.
  void add_refresh_token(const std::string& refresh_token, const std::string& client_id);
  void set_credentials(FakeConsoleCredentials credentials);
  void set_token_lifetime(std::int64_t expires_in);
  void set_rotate_refresh_tokens(bool rotate);

  void script(std::vector<FakeResponse> answers) { scripted_.push(std::move(answers)); }
  void script(FakeHandler handler) { scripted_.push(std::move(handler)); }
  FakeHttpService& service() { return service_; }

 private:
  FakeResponse token(const RecordedRequest& request);

  FakeHttpService service_;
  ScriptedAnswers scripted_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> refresh_tokens_;  // token -> client id
  FakeConsoleCredentials credentials_;
  std::int64_t lifetime_ = 3600;
  bool rotate_ = false;
  int issued_ = 0;
};

}  // namespace zib::testkit
