/*
 * Answers the device authorization and token endpoints of a loopback HTTP service from state that
 * tests set beforehand. The device endpoint hands out one fixed device code; polls with that code
 * take scripted answers from a queue, and a Grant answer issues tokens. Grants and refreshes meet
 * in issue_tokens, which replaces the one valid refresh token, so a used token is refused
 * afterwards unless a test sets it again. Setters, getters and handlers share this state under
 * mutex_, which is not recursive: a helper called with it held must not lock it again.
 */
#include "testkit/fake_oauth_server/fake_oauth_server.hpp"

#include <cctype>
#include <thread>

namespace zib::testkit {
namespace {

// Turns "+" into a space and %XX into one byte, so "a+b%2F" gives "a b/". A "%" with fewer than
// two characters after it is copied as it stands.
std::string decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The loop variable is unsigned so that UTF-8 bytes from 0x80 up do not compare as below 0x20;
// they pass through unchanged.
std::string json_escaped(const std::string& text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      out += "\\u00";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

FakeResponse json_answer(int status, std::string body) {
  return FakeResponse{status, {{"Content-Type", "application/json"}}, std::move(body), {}, false};
}

// The JSON object stays open until the return so that the interval can be appended, and it is left
// out entirely when not given.
FakeResponse oauth_error(int status, const std::string& code, std::optional<std::uint64_t> interval = std::nullopt) {
  std::string body = "{\"error\":\"" + code + "\",\"error_description\":\"fake\",\"request_id\":\"oauth-req\"";
  if (interval) body += ",\"interval\":" + std::to_string(*interval);
  return json_answer(status, body + "}");
}

}  // namespace

std::map<std::string, std::string> parse_form(const std::string& body) {
  std::map<std::string, std::string> pairs;
  std::size_t start = 0;
  // An empty body gives an empty map. Start may equal the size, so a body ending in "&" adds a
  // pair with an empty key.
  while (start <= body.size() && !body.empty()) {
    std::size_t amp = body.find('&', start);
    std::string piece = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    std::size_t eq = piece.find('=');
    // Splitting comes before decoding, so an encoded "&" or "=" stays part of its value. A piece
    // without "=" becomes a key with an empty value, and the last of several equal keys wins.
    pairs[decode(piece.substr(0, eq))] = eq == std::string::npos ? std::string() : decode(piece.substr(eq + 1));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return pairs;
}

FakeOAuthServer::FakeOAuthServer() {
  // Set before the routes are registered, so that a handler does not see it empty; the port is
  // part of the address and comes from http_.
  verification_uri_ = http_.base_url() + "/activate";
  http_.on("POST", "/v1/oauth/device_authorization",
           [this](const RecordedRequest& request) { return device_authorization(request); });
  http_.on("POST", "/v1/oauth/token", [this](const RecordedRequest& request) { return token(request); });
}

FakeOAuthServer::~FakeOAuthServer() = default;

std::string FakeOAuthServer::base_url() const { return http_.base_url() + "/"; }

void FakeOAuthServer::set_device_timing(std::uint64_t interval_seconds, std::uint64_t expires_in_seconds) {
  std::lock_guard lock(mutex_);
  interval_ = interval_seconds;
  device_expires_in_ = expires_in_seconds;
}

void FakeOAuthServer::set_verification_uri(std::string uri) {
  std::lock_guard lock(mutex_);
  verification_uri_ = std::move(uri);
}

void FakeOAuthServer::set_token_instance_id(std::string instance_id) {
  std::lock_guard lock(mutex_);
  instance_id_ = std::move(instance_id);
}

void FakeOAuthServer::set_token_user_id(std::optional<std::string> user_id) {
  std::lock_guard lock(mutex_);
  user_id_ = std::move(user_id);
}

void FakeOAuthServer::set_token_lifetime(std::uint64_t expires_in_seconds) {
  std::lock_guard lock(mutex_);
  token_lifetime_ = expires_in_seconds;
}

void FakeOAuthServer::set_refresh_delay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  refresh_delay_ = delay;
}

void FakeOAuthServer::script_polls(std::vector<PollAnswer> answers) {
  std::lock_guard lock(mutex_);
  // Appends to what is still queued, so several calls build one sequence.
  for (PollAnswer& answer : answers) polls_.push_back(answer);
}

void FakeOAuthServer::set_valid_refresh_token(std::string refresh_token) {
  std::lock_guard lock(mutex_);
  valid_refresh_token_ = std::move(refresh_token);
}

std::optional<std::string> FakeOAuthServer::valid_refresh_token() const {
  std::lock_guard lock(mutex_);
  return valid_refresh_token_;
}

std::vector<IssuedTokens> FakeOAuthServer::issued() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

std::size_t FakeOAuthServer::refresh_requests() const {
  std::lock_guard lock(mutex_);
  return refresh_requests_;
}

std::size_t FakeOAuthServer::poll_requests() const {
  std::lock_guard lock(mutex_);
  return poll_requests_;
}

std::vector<RecordedRequest> FakeOAuthServer::requests() const { return http_.requests(); }

FakeResponse FakeOAuthServer::device_authorization(const RecordedRequest& request) {
  auto form = parse_form(request.body);
  // Looking up a missing field yields an empty string, so absent and empty fields are refused
  // alike.
  if (form["client_id"].empty() || form["instance_id"].empty() || form["scope"] != "all") {
    return oauth_error(400, "invalid_request");
  }
  std::lock_guard lock(mutex_);
  return json_answer(200, "{\"device_code\":\"dev-code-1\",\"user_code\":\"ABCD-EFGH\",\"verification_uri\":\"" +
                              json_escaped(verification_uri_) + "\",\"verification_uri_complete\":\"" + json_escaped(verification_uri_) +
                              "?user_code=ABCD-EFGH\",\"expires_in\":" + std::to_string(device_expires_in_) +
                              ",\"interval\":" + std::to_string(interval_) + "}");
}

// Call with mutex_ held. The counter numbers both tokens of a pair, so the first issue gives
// access-1 and refresh-1, and no pair repeats.
FakeResponse FakeOAuthServer::issue_tokens() {
  ++counter_;
  IssuedTokens tokens{"access-" + std::to_string(counter_), "refresh-" + std::to_string(counter_)};
  issued_.push_back(tokens);
  // This is the rotation: the previous refresh token stops working here.
  valid_refresh_token_ = tokens.refresh_token;
  std::string body = "{\"access_token\":\"" + tokens.access_token + "\",\"refresh_token\":\"" + tokens.refresh_token +
                     "\",\"token_type\":\"Bearer\",\"expires_in\":" + std::to_string(token_lifetime_) +
                     ",\"scope\":\"files.read  files.write\",\"instance_id\":\"" + instance_id_ + "\"";
  body += user_id_ ? ",\"user_id\":\"" + *user_id_ + "\"" : std::string(",\"user_id\":null");
  return json_answer(200, body + "}");
}

FakeResponse FakeOAuthServer::token(const RecordedRequest& request) {
  auto form = parse_form(request.body);
  if (form["grant_type"] == "refresh_token") {
    std::chrono::milliseconds delay;
    {
      std::lock_guard lock(mutex_);
      // Counted on arrival, before the delay and the check, so refused refreshes are included.
      ++refresh_requests_;
      delay = refresh_delay_;
    }
    // Sleeps without the lock, so that other requests and test calls can proceed meanwhile.
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    std::lock_guard lock(mutex_);
    // Checked only after the delay. If two overlapping refreshes both send refresh-1, the first to
    // get the lock rotates it to refresh-2 and the other gets invalid_grant.
    if (!valid_refresh_token_ || form["refresh_token"] != *valid_refresh_token_) {
      return oauth_error(400, "invalid_grant");
    }
    return issue_tokens();
  }
  if (form["grant_type"] != "urn:ietf:params:oauth:grant-type:device_code") {
    return oauth_error(400, "unsupported_grant_type");
  }
  std::lock_guard lock(mutex_);
  ++poll_requests_;
  // A poll with a wrong device code is counted but leaves the scripted answers in the queue.
  if (form["device_code"] != "dev-code-1") return oauth_error(400, "invalid_grant");
  PollAnswer answer;
  if (!polls_.empty()) {
    answer = polls_.front();
    polls_.pop_front();
  }
  switch (answer.kind) {
    case PollAnswer::Kind::Pending: return oauth_error(400, "authorization_pending");
    case PollAnswer::Kind::SlowDown: return oauth_error(400, "slow_down", answer.interval);
    case PollAnswer::Kind::AccessDenied: return oauth_error(400, "access_denied");
    case PollAnswer::Kind::ExpiredToken: return oauth_error(400, "expired_token");
    case PollAnswer::Kind::Unavailable: {
      FakeResponse response = oauth_error(503, "temporarily_unavailable", answer.interval);
      // The header and the interval in the body are set independently, so an answer can carry
      // either, both or neither.
      if (answer.retry_after) response.headers.emplace_back("Retry-After", std::to_string(*answer.retry_after));
      return response;
    }
    case PollAnswer::Kind::Grant: return issue_tokens();
  }
  return oauth_error(500, "server_error");
}

}  // namespace zib::testkit
