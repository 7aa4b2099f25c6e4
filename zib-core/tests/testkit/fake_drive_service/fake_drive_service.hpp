#pragma once

// The fake drive service every drive test shares: a loopback HTTP service
// that checks what the real one checks before any route runs (the
// HMAC-SHA256 signature recomputed from the request as received, with every
// header the service signs among the signed ones and an x-date within 15
// minutes of its clock, or a bearer token it issued), answers refusals with
// the service's error bodies, and can inject 5xx answers, 429 with
// Retry-After, cut bodies, reset connections and answers lost after the
// route ran.
// It serves the drive API under /v1 from an in-memory model (instances,
// spaces, folders, files, multipart uploads); a test may replace any route
// with on(). Routes run only for requests that passed the checks.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testkit/fake_drive_service/drive_model.hpp"
#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::testkit {

// The signature check of the drive service, written apart from the client's
// signer so that each checks the other.
struct DriveSignatureCheck {
  bool ok = false;
  std::string reason;             // why a request was refused
  std::string canonical_request;  // as recomputed here
};

// Recomputes the signature of a received request from its method, decoded
// path, raw query and recorded headers. Every header the service signs
// (host, x-date, x-security-token, x-fep-*) must be among the signed ones.
// With `now`, an x-date more than 15 minutes away from it is refused too.
DriveSignatureCheck verify_drive_signature(const RecordedRequest& request,
                                           const std::map<std::string, std::string>& secrets,
                                           const std::string& region,
                                           std::optional<std::chrono::system_clock::time_point> now = std::nullopt);

// The drive client's encodings as the service reads them: bytes other than
// A-Z a-z 0-9 - . _ ~ (and "/" when kept) as %XX; and the decoding of a
// query component ("+" is a space).
std::string drive_percent_encode(const std::string& text, bool keep_slash);
std::string drive_query_decode(const std::string& text);

// The drive service's error body: {"Error":{"Code":..,"Message":..,"RequestId":..}}.
std::string drive_error_body(const std::string& code, const std::string& message, const std::string& request_id);

class FakeDriveService {
 public:
  explicit FakeDriveService(std::string region = "cn-test");
  ~FakeDriveService();
  FakeDriveService(const FakeDriveService&) = delete;
  FakeDriveService& operator=(const FakeDriveService&) = delete;

  std::string base_url() const;  // "http://127.0.0.1:PORT"
  int port() const { return http_.port(); }
  const std::string& region() const { return region_; }
  // Goes away (FakeHttpService::stop): connections are refused from then on.
  void stop() { http_.stop(); }

  // Accepts requests signed with this key pair.
  void add_access_key(const std::string& access_key_id, const std::string& secret_access_key);
  // Accepts "Authorization: Bearer {token}".
  void accept_bearer_token(const std::string& token);
  void revoke_bearer_token(const std::string& token);

  // A route for authenticated requests. Every answer gets an
  // x-fep-request-id header ("fake-req-N") unless the handler sets one.
  void on(const std::string& method, const std::string& path_regex, FakeHandler handler);

  // The next requests (after authentication) answer with these instead of
  // their route: a status with the service's error body, a 429 with a
  // Retry-After of `retry_after_seconds`, or a body cut short.
  void inject_error(int status, const std::string& code, const std::string& message);
  void inject_throttle(std::uint64_t retry_after_seconds);
  void inject_cut_body(std::string partial_body);
  // The next `method` request (after authentication) whose decoded path
  // matches `path_regex` has its connection reset before any answer header;
  // other requests pass. Calls queue: each resets one request.
  void inject_reset(const std::string& method, const std::string& path_regex);
  // The next `method` request whose decoded path matches `path_regex` is
  // carried out by its route, but its answer is lost: the connection
  // closes after the headers, before the body. Calls queue: each loses
  // one answer.
  void lose_answer(const std::string& method, const std::string& path_regex);

  // The state behind the /v1 routes, for seeding and inspection.
  FakeDriveModel& model() { return model_; }
  // The next answers are 503 with the service's error body and this
  // Retry-After.
  void inject_unavailable(std::uint64_t retry_after_seconds);

  std::vector<RecordedRequest> requests() const;
  // The result of the signature check of each request, in arrival order.
  std::vector<DriveSignatureCheck> signature_checks() const;

 private:
  FakeResponse authenticate_and_route(const RecordedRequest& request, const FakeHandler& handler);
  // Takes the first queued reset that matches; call with mutex_ held.
  bool take_reset(const RecordedRequest& request);
  // Takes the first queued lost answer that matches; call with mutex_ held.
  bool take_lost_answer(const RecordedRequest& request);

  std::string region_;
  FakeDriveModel model_;
  FakeHttpService http_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> secrets_;
  std::set<std::string> tokens_;
  std::vector<FakeResponse> injected_;
  std::vector<std::pair<std::string, std::regex>> resets_;
  std::vector<std::pair<std::string, std::regex>> lost_answers_;
  std::vector<DriveSignatureCheck> checks_;
  std::uint64_t next_request_id_ = 1;
};

}  // namespace zib::testkit
