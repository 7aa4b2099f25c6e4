/*
 * Covers both halves of an SSO sign-in: a JSON POST trades a registered client's refresh token for
 * an access token, and a GET trades that access token for the credentials of an account's role.
 * The halves meet in the set of access tokens, which the first fills and the second checks; a test
 * can also add to it directly. Scripted answers go first on both routes and leave this state
 * untouched unless their handler changes it. One mutex guards all registered and issued data.
 */
#include "testkit/fake_signin_services/fake_sso_portal.hpp"

#include <nlohmann/json.hpp>

namespace zib::testkit {

FakeSsoPortal::FakeSsoPortal() {
  service_.on("POST", "/token", [this](const RecordedRequest& request) {
    // One queue serves both routes, so a scripted answer goes to whichever request arrives next.
    if (auto scripted = scripted_.next(request)) return *scripted;
    return token(request);
  });
  service_.on("GET", "/federation/credentials", [this](const RecordedRequest& request) {
    if (auto scripted = scripted_.next(request)) return *scripted;
    return role_credentials(request);
  });
}

void FakeSsoPortal::register_client(const std::string& client_id, const std::string& client_secret) {
  std::lock_guard lock(mutex_);
  clients_[client_id] = client_secret;
}

void FakeSsoPortal::add_refresh_token(const std::string& refresh_token) {
  std::lock_guard lock(mutex_);
  refresh_tokens_.insert(refresh_token);
}

void FakeSsoPortal::add_access_token(const std::string& access_token) {
  std::lock_guard lock(mutex_);
  access_tokens_.insert(access_token);
}

void FakeSsoPortal::set_rotate_refresh_tokens(bool rotate) {
  std::lock_guard lock(mutex_);
  rotate_ = rotate;
}

void FakeSsoPortal::set_token_lifetime(std::int64_t expires_in) {
  std::lock_guard lock(mutex_);
  lifetime_ = expires_in;
}

void FakeSsoPortal::set_role(const std::string& account_id, const std::string& role_name,
                             FakeRoleCredentials credentials) {
  std::lock_guard lock(mutex_);
  // role_credentials builds the same "account/role" key from the query, so the two must change
  // together.
  roles_[account_id + "/" + role_name] = std::move(credentials);
}

// Empty until the first computed refresh; tokens from add_access_token or scripted answers do not
// show up here.
std::string FakeSsoPortal::last_issued_access_token() const {
  std::lock_guard lock(mutex_);
  return last_access_token_;
}

FakeResponse FakeSsoPortal::token(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  if (request.headers.get("Content-Type").value_or("").rfind("application/json", 0) != 0) {
    return oauth_error_answer(400, "invalid_request", "JSON body expected");
  }
  // With exceptions turned off, broken JSON gives a discarded value, which is_object() rejects
  // along with arrays and plain values.
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object()) return oauth_error_answer(400, "invalid_request", "malformed body");
  // Absent and non-string fields both read as empty, so they fail the checks below like any
  // unknown value instead of throwing.
  auto text = [&](const char* key) {
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  if (text("grant_type") != "refresh_token") return oauth_error_answer(400, "unsupported_grant_type", "");
  const auto client = clients_.find(text("client_id"));
  if (client == clients_.end() || client->second != text("client_secret")) {
    return oauth_error_answer(401, "invalid_client", "unknown client");
  }
  const std::string refresh_token = text("refresh_token");
  if (refresh_tokens_.count(refresh_token) == 0) {
    return oauth_error_answer(400, "invalid_grant", "refresh token is not valid");
  }
  // Counts only refreshes that passed every check. The number is shared by both tokens of an
  // answer: the third refresh gives "sso-access-3" and, with rotation, "sso-refresh-3".
  ++issued_;
  last_access_token_ = "sso-access-" + std::to_string(issued_);
  // Earlier access tokens stay in the set, so they keep working after a refresh; the lifetime is
  // reported to the client but not enforced here.
  access_tokens_.insert(last_access_token_);
  nlohmann::ordered_json answer;
  answer["access_token"] = last_access_token_;
  answer["expires_in"] = lifetime_;
  // The field is present even without rotation; empty then means that no new refresh token was
  // issued and the old one remains valid.
  answer["refresh_token"] = "";
  if (rotate_) {
    // The used token is dropped, so presenting it a second time gives invalid_grant.
    refresh_tokens_.erase(refresh_token);
    const std::string rotated = "sso-refresh-" + std::to_string(issued_);
    refresh_tokens_.insert(rotated);
    answer["refresh_token"] = rotated;
  }
  return json_answer(200, answer.dump());
}

FakeResponse FakeSsoPortal::role_credentials(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  const auto bearer = request.headers.get("x-qv-sorvendel-bearer-token");
  if (!bearer || access_tokens_.count(*bearer) == 0) {
    return envelope_error_answer(401, "InvalidToken", "the access token is not valid", "fake-portal-error");
  }
  // Missing parameters read as empty and normally end in the 403 below, as an unregistered role
  // does.
  const auto role = roles_.find(query_param(request, "account_id") + "/" + query_param(request, "role_name"));
  if (role == roles_.end()) return envelope_error_answer(403, "Forbidden", "no access to this role", "fake-portal-error");
  nlohmann::ordered_json answer;
  // The id reflects the number of query parameters, so equal requests get equal ids.
  answer["ResponseMetadata"]["RequestId"] = "fake-portal-" + std::to_string(request.params.size());
  auto& credentials = answer["Result"]["RoleCredentials"];
  credentials["AccessKeyId"] = role->second.access_key_id;
  credentials["SecretAccessKey"] = role->second.secret_access_key;
  credentials["SessionToken"] = role->second.session_token;
  credentials["Expiration"] = role->second.expiration;
  return json_answer(200, answer.dump());
}

}  // namespace zib::testkit
