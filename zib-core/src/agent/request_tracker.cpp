#include "agent/request_tracker.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "agent/request_id.hpp"

namespace zib::agent {

namespace {

void saturating_increment(std::uint64_t& count) {
  if (count < std::numeric_limits<std::uint64_t>::max()) ++count;
}

// Applies the sanitizing rules to an existing "request_id" member: a string
// is cleaned or removed, null stays, anything else is removed.
void clean_request_id_member(nlohmann::json& envelope) {
  const auto it = envelope.find("request_id");
  if (it == envelope.end() || it->is_null()) return;
  if (it->is_string()) {
    if (auto clean = sanitize_request_id(it->get_ref<const std::string&>())) {
      *it = std::move(*clean);
      return;
    }
  }
  envelope.erase(it);
}

bool is_success_envelope(const nlohmann::json& value) {
  if (!value.is_object()) return false;
  const auto it = value.find("success");
  return it != value.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

RequestIdTracker::RequestIdTracker(std::size_t max_ids) : max_ids_(max_ids) {}

void RequestIdTracker::record_request_id(std::optional<std::string_view> id, bool success) {
  std::optional<std::string> clean = id ? sanitize_request_id(*id) : std::nullopt;
  const std::lock_guard lock(mutex_);
  saturating_increment(state_.responses);
  state_.attempted = true;
  state_.last_request_id = clean;
  if (!clean) return;
  if (state_.ids.size() < max_ids_) {
    state_.ids.push_back(*clean);
  } else {
    saturating_increment(state_.omitted);
  }
  if (success) state_.last_success_request_id = std::move(clean);
}

void RequestIdTracker::record_no_response() {
  const std::lock_guard lock(mutex_);
  state_.attempted = true;
  state_.last_request_id.reset();
}

RequestIdSnapshot RequestIdTracker::snapshot() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

std::shared_ptr<RequestIdTracker> new_request_tracker() {
  return std::make_shared<RequestIdTracker>();
}

std::optional<std::string> error_request_id(const RequestIdSnapshot& snapshot,
                                            std::optional<std::string_view> fallback) {
  if (snapshot.attempted) return snapshot.last_request_id;
  if (!fallback) return std::nullopt;
  return sanitize_request_id(*fallback);
}

namespace {

// Sets "service_request_ids" and "service_request_ids_omitted" on `object`.
void insert_service_request_ids(nlohmann::json& object, const RequestIdSnapshot& snapshot) {
  object["service_request_ids"] = snapshot.ids;
  object["service_request_ids_omitted"] = snapshot.omitted;
}

}  // namespace

void attach_service_request_ids(nlohmann::json& value, const RequestIdSnapshot& snapshot) {
  if (!is_success_envelope(value)) return;
  clean_request_id_member(value);

  const auto request_id = value.find("request_id");
  const bool null_request_id = request_id != value.end() && request_id->is_null();
  if (!null_request_id && snapshot.last_success_request_id) {
    value["request_id"] = *snapshot.last_success_request_id;
  }

  if (snapshot.responses < 2) return;
  const auto data = value.find("data");
  if (data != value.end() && data->is_object()) insert_service_request_ids(*data, snapshot);
}

}  // namespace zib::agent
