#pragma once

// RequestIdTracker: the service request ids of one command run. Every client
// of the command records into the one tracker it shares; the output step and
// the entry read a snapshot of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

// A consistent copy of a tracker, taken under its lock.
struct RequestIdSnapshot {
  std::vector<std::string> ids;
  std::optional<std::string> last_success_request_id;
  std::optional<std::string> last_request_id;
  std::uint64_t omitted = 0;
  std::uint64_t responses = 0;
  bool attempted = false;
};

class RequestIdTracker {
 public:
  static constexpr std::size_t kDefaultMaxIds = 1024;

  explicit RequestIdTracker(std::size_t max_ids = kDefaultMaxIds);

  RequestIdTracker(const RequestIdTracker&) = delete;
  RequestIdTracker& operator=(const RequestIdTracker&) = delete;

  // Records one response. `id` is the raw header value (nullopt when the
  // response had none); `success` is true for a status from 200 to 299.
  void record_request_id(std::optional<std::string_view> id, bool success);

  // Records an attempt that ended without a response.
  void record_no_response();

  RequestIdSnapshot snapshot() const;

  std::size_t max_ids() const { return max_ids_; }

 private:
  const std::size_t max_ids_;
  mutable std::mutex mutex_;
  RequestIdSnapshot state_;
};

// A shared handle to a new, empty tracker that keeps up to 1024 ids.
std::shared_ptr<RequestIdTracker> new_request_tracker();

// The request id a failure envelope carries: the last response's id once any
// attempt was made, else the sanitized fallback.
std::optional<std::string> error_request_id(const RequestIdSnapshot& snapshot,
                                            std::optional<std::string_view> fallback);

// Gives the JSON value of a success envelope the id of the last successful
// service response and, after two or more responses, lists the service ids
// inside an object "data". Leaves every other value unchanged.
void attach_service_request_ids(nlohmann::json& value, const RequestIdSnapshot& snapshot);

}  // namespace zib::agent
