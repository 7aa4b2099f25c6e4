#pragma once

// A loopback fake of the identity service behind SSO sign-in: the OIDC token
// endpoint (POST /token, refresh-token grant with a registered client) and
// the SSO portal (GET /federation/credentials with a bearer access token).
// It issues access tokens from refresh tokens and accepts only the access
// tokens it issued or the test registered; errors take the services' own
// forms (OAuth error JSON, the portal's ResponseMetadata envelope).

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"
#include "testkit/fake_signin_services/scripted_answers.hpp"

namespace zib::testkit {

struct FakeRoleCredentials {
  std::string access_key_id = "SSOAK";
  std::string secret_access_key = "sso-secret";
  std::string session_token = "sso-session-token";
  std::int64_t expiration = 4'102'444'800;  // 2100-01-01, in seconds
};

class FakeSsoPortal {
 public:
  FakeSsoPortal();

  std::string base_url() const { return service_.base_url(); }

  void register_client(const std::string& client_id, const std::string& client_secret);
  void add_refresh_token(const std::string& refresh_token);
  void add_access_token(const std::string& access_token);
  // Each successful refresh also rotates the refresh token when set.
  void set_rotate_refresh_tokens(bool rotate);
  void set_token_lifetime(std::int64_t expires_in);
  void set_role(const std::string& account_id, const std::string& role_name, FakeRoleCredentials credentials);

  // The access token issued by the latest refresh.
  std::string last_issued_access_token() const;

  void script(std::vector<FakeResponse> answers) { scripted_.push(std::move(answers)); }
  void script(FakeHandler handler) { scripted_.push(std::move(handler)); }
  FakeHttpService& service() { return service_; }

 private:
  FakeResponse token(const RecordedRequest& request);
  FakeResponse role_credentials(const RecordedRequest& request);

  FakeHttpService service_;
  ScriptedAnswers scripted_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> clients_;
  std::set<std::string> refresh_tokens_;
  std::set<std::string> access_tokens_;
  std::map<std::string, FakeRoleCredentials> roles_;  // "account/role"
  bool rotate_ = false;
  std::int64_t lifetime_ = 3600;
  int issued_ = 0;
  std::string last_access_token_;
};


}  // namespace zib::testkit
