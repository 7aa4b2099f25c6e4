#include "testkit/fake_signin_services/fake_console_login_endpoint.hpp"

#include <nlohmann/json.hpp>

namespace zib::testkit {

FakeConsoleLoginEndpoint::FakeConsoleLoginEndpoint() {
  service_.on("POST", "/authorize/oauth/token", [this](const RecordedRequest& request) {
    if (auto scripted = scripted_.next(request)) return *scripted;
    return token(request);
  });
}

void FakeConsoleLoginEndpoint::add_refresh_token(const std::string& refresh_token, const std::string& client_id) {
  std::lock_guard lock(mutex_);
  refresh_tokens_[refresh_token] = client_id;
}

void FakeConsoleLoginEndpoint::set_credentials(FakeConsoleCredentials credentials) {
  std::lock_guard lock(mutex_);
  credentials_ = std::move(credentials);
}

void FakeConsoleLoginEndpoint::set_token_lifetime(std::int64_t expires_in) {
  std::lock_guard lock(mutex_);
  lifetime_ = expires_in;
}

void FakeConsoleLoginEndpoint::set_rotate_refresh_tokens(bool rotate) {
  std::lock_guard lock(mutex_);
  rotate_ = rotate;
}

FakeResponse FakeConsoleLoginEndpoint::token(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  if (request.headers.get("Content-Type").value_or("").rfind("application/x-www-form-urlencoded", 0) != 0) {
    return oauth_error_answer(400, "invalid_request", "form body expected");
  }
  const auto form = decode_form_body(request.body);
  if (!form) return oauth_error_answer(400, "invalid_request", "malformed form body");
  if (form_value(*form, "grant_type") != "refresh_token") {
    return oauth_error_answer(400, "unsupported_grant_type", "");
  }
  const auto refresh_token = form_value(*form, "refresh_token").value_or("");
  const auto client_id = form_value(*form, "client_id").value_or("");
  const auto known = refresh_tokens_.find(refresh_token);
  if (known == refresh_tokens_.end() || known->second != client_id) {
    return oauth_error_answer(400, "invalid_grant", "refresh token is not valid");
  }
  ++issued_;
  nlohmann::ordered_json document;
  document["access_key_id"] = credentials_.access_key_id;
  document["secret_access_key"] = credentials_.secret_access_key;
  document["session_token"] = credentials_.session_token;
  nlohmann::ordered_json answer;
  answer["access_token"] = document.dump();
  answer["token_type"] = "Bearer";
  answer["expires_in"] = lifetime_;
  if (rotate_) {
    const std::string rotated = "login-refresh-" + std::to_string(issued_);
    refresh_tokens_.erase(known);
    refresh_tokens_[rotated] = client_id;
    answer["refresh_token"] = rotated;
  }
  return json_answer(200, answer.dump());
}

}  // namespace zib::testkit
