#include "agent/envelope.hpp"

#include <utility>

#include "agent/request_id.hpp"
#include "platform/json/json_io.hpp"

namespace zib::agent {

namespace {

// "success" or "failed".
std::string_view status_name(Status status);

template <typename Json>
Json pagination_object(const Pagination& pagination) {
  Json out = Json::object();
  if (pagination.next_token) out["next_token"] = *pagination.next_token;
  if (pagination.next_marker) out["next_marker"] = *pagination.next_marker;
  out["total_returned"] = pagination.total_returned;
  return out;
}

template <typename Json>
Json optional_text(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Both forms insert the fields in declared order; only the ordered form
// keeps it.
template <typename Json>
Json envelope_object(const Envelope& envelope, Json error, Json data) {
  Json out = Json::object();
  out["success"] = envelope.is_success();
  out["status"] = std::string(status_name(envelope.status()));
  out["command"] = envelope.command();
  out["request_id"] = optional_text<Json>(envelope.request_id());
  out["status_code"] = envelope.status_code() ? Json(*envelope.status_code()) : Json(nullptr);
  out["ec"] = optional_text<Json>(envelope.ec());
  out["data"] = std::move(data);
  if (envelope.pagination()) out["pagination"] = pagination_object<Json>(*envelope.pagination());
  if (!error.is_null()) out["error"] = std::move(error);
  return out;
}

std::string_view status_name(Status status) {
  return status == Status::Success ? "success" : "failed";
}

}  // namespace

Envelope::Envelope(std::string command, Outcome outcome, std::optional<std::string> ec)
    : command_(std::move(command)),
      request_id_(new_request_id()),
      ec_(std::move(ec)),
      outcome_(std::move(outcome)) {}

Envelope Envelope::success(std::string command, nlohmann::json data) {
  return Envelope(std::move(command), Succeeded{std::move(data), std::nullopt}, std::nullopt);
}

Envelope Envelope::failure(std::string command, ErrorBody error) {
  std::string ec = error.code;
  return Envelope(std::move(command), std::move(error), std::move(ec));
}

Envelope& Envelope::with_request_id(std::optional<std::string> request_id) & {
  request_id_ = std::move(request_id);
  return *this;
}

Envelope&& Envelope::with_request_id(std::optional<std::string> request_id) && {
  request_id_ = std::move(request_id);
  return std::move(*this);
}

Envelope& Envelope::with_pagination(std::optional<Pagination> pagination) & {
  pagination_ = std::move(pagination);
  return *this;
}

Envelope&& Envelope::with_pagination(std::optional<Pagination> pagination) && {
  pagination_ = std::move(pagination);
  return std::move(*this);
}

Envelope& Envelope::with_status_code(std::optional<std::uint16_t> status_code) & {
  if (auto* succeeded = std::get_if<Succeeded>(&outcome_)) succeeded->status_code = status_code;
  return *this;
}

bool Envelope::is_success() const { return std::holds_alternative<Succeeded>(outcome_); }

Status Envelope::status() const { return is_success() ? Status::Success : Status::Failed; }

std::optional<std::uint16_t> Envelope::status_code() const {
  if (const ErrorBody* body = error()) return body->status_code;
  return std::get<Succeeded>(outcome_).status_code;
}

const nlohmann::json* Envelope::data() const {
  const auto* succeeded = std::get_if<Succeeded>(&outcome_);
  return succeeded ? &succeeded->data : nullptr;
}

nlohmann::json Envelope::release_data() && {
  auto* succeeded = std::get_if<Succeeded>(&outcome_);
  return succeeded ? std::move(succeeded->data) : nlohmann::json();
}

const ErrorBody* Envelope::error() const { return std::get_if<ErrorBody>(&outcome_); }

nlohmann::json serialize_envelope(Envelope envelope) {
  const ErrorBody* error = envelope.error();
  nlohmann::json error_value = error ? error_body_to_json(*error) : nlohmann::json();
  nlohmann::json data = std::move(envelope).release_data();
  return envelope_object<nlohmann::json>(envelope, std::move(error_value), std::move(data));
}

nlohmann::ordered_json envelope_to_ordered_json(const Envelope& envelope) {
  const nlohmann::json* data = envelope.data();
  const ErrorBody* error = envelope.error();
  return envelope_object<nlohmann::ordered_json>(
      envelope, error ? error_body_to_ordered_json(*error) : nlohmann::ordered_json(),
      data ? nlohmann::ordered_json(*data) : nlohmann::ordered_json());
}

std::string write_envelope_direct(const Envelope& envelope) {
  return platform::dump_json(envelope_to_ordered_json(envelope), 2);
}

std::string command_label_for_binary(bool compatibility_set, std::string_view label) {
  const std::string prefix = std::string(kObjectStorageWord) + " ";
  if (!compatibility_set || !label.starts_with(prefix)) return std::string(label);
  return std::string(kCompatibilityWord) + " " + std::string(label.substr(prefix.size()));
}

bool compatibility_set_active(const RunContext& run) { return run.set == CommandSetKind::Compatibility; }

Envelope success_envelope_for_binary(const RunContext& run, std::string_view command,
                                     nlohmann::json data) {
  return Envelope::success(command_label_for_binary(compatibility_set_active(run), command),
                           std::move(data));
}

bool is_envelope_value(const nlohmann::json& value) {
  if (!value.is_object()) return false;
  const auto status = value.find("status");
  return status != value.end() && status->is_string() && value.contains("command");
}

}  // namespace zib::agent
