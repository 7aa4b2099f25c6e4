#pragma once

// A loopback OAuth 2.0 authorization server for the drive sign-in tests: the
// device authorization grant (RFC 8628) with scripted poll answers, and the
// refresh-token grant with rotating refresh tokens. Paths sit below
// base_url(): "v1/oauth/device_authorization" and "v1/oauth/token".

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::testkit {

// One answer of a device-code poll.
struct PollAnswer {
  enum class Kind { Pending, SlowDown, AccessDenied, ExpiredToken, Unavailable, Grant };
  Kind kind = Kind::Pending;
  std::optional<std::uint64_t> interval;     // added to SlowDown and Unavailable bodies
  std::optional<std::uint64_t> retry_after;  // Retry-After of Unavailable (503)
};

struct IssuedTokens {
  std::string access_token;
  std::string refresh_token;
};

class FakeOAuthServer {
 public:
  FakeOAuthServer();
  ~FakeOAuthServer();
  FakeOAuthServer(const FakeOAuthServer&) = delete;
  FakeOAuthServer& operator=(const FakeOAuthServer&) = delete;

  std::string base_url() const;  // "http://127.0.0.1:PORT/" with the trailing slash

  // Device authorization answer settings.
  void set_device_timing(std::uint64_t interval_seconds, std::uint64_t expires_in_seconds);
  void set_verification_uri(std::string uri);  // also used for the complete form
  // Token answer settings.
  void set_token_instance_id(std::string instance_id);
  void set_token_user_id(std::optional<std::string> user_id);
  void set_token_lifetime(std::uint64_t expires_in_seconds);
  // How long a refresh answer takes (to let refreshes overlap).
  void set_refresh_delay(std::chrono::milliseconds delay);

  // The answers of the next polls, in order; when none is queued a poll is
  // answered with authorization_pending.
  void script_polls(std::vector<PollAnswer> answers);

  // Makes `refresh_token` the one valid refresh token (as if issued before).
  void set_valid_refresh_token(std::string refresh_token);
  std::optional<std::string> valid_refresh_token() const;
  // The tokens issued so far, in order (grants and refreshes).
  std::vector<IssuedTokens> issued() const;
  std::size_t refresh_requests() const;
  std::size_t poll_requests() const;
  std::vector<RecordedRequest> requests() const;

 private:
  FakeResponse device_authorization(const RecordedRequest& request);
  FakeResponse token(const RecordedRequest& request);
  FakeResponse issue_tokens();

  FakeHttpService http_;
  mutable std::mutex mutex_;
  std::uint64_t interval_ = 1;
  std::uint64_t device_expires_in_ = 600;
  std::string verification_uri_;
  std::string instance_id_ = "i-1";
  std::optional<std::string> user_id_ = "u-1";
  std::uint64_t token_lifetime_ = 3600;
  std::chrono::milliseconds refresh_delay_{0};
  std::deque<PollAnswer> polls_;
  std::optional<std::string> valid_refresh_token_;
  std::vector<IssuedTokens> issued_;
  std::size_t refresh_requests_ = 0;
  std::size_t poll_requests_ = 0;
  std::uint64_t counter_ = 0;
};

// The pairs of an application/x-www-form-urlencoded body, decoded.
std::map<std::string, std::string> parse_form(const std::string& body);

}  // namespace zib::testkit
