#pragma once

// Envelope: the result of every command. A success envelope carries data and
// never an error or "ec"; a failure envelope carries an ErrorBody, its code
// as "ec" and never data. The named constructors are the only way to make
// one, so these rules always hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "agent/error_body.hpp"
#include "agent/run_context.hpp"

namespace zib::agent {

enum class Status { Success, Failed };

struct Pagination {
  std::optional<std::string> next_token;
  std::optional<std::string> next_marker;
  std::uint64_t total_returned = 0;
};

class Envelope {
 public:
  // success true, a new request id, the data; no status code, ec,
  // pagination or error.
  static Envelope success(std::string command, nlohmann::json data);
  // success false, a new request id, the body's status as status_code and
  // its code as ec; no data.
  static Envelope failure(std::string command, ErrorBody error);

  // Replaces request_id; nullopt leaves it absent (printed as null).
  Envelope& with_request_id(std::optional<std::string> request_id) &;
  Envelope&& with_request_id(std::optional<std::string> request_id) &&;
  Envelope& with_pagination(std::optional<Pagination> pagination) &;
  Envelope&& with_pagination(std::optional<Pagination> pagination) &&;
  // The HTTP status of the response a success reports (a transfer's last
  // request); a failure keeps its error's status.
  Envelope& with_status_code(std::optional<std::uint16_t> status_code) &;

  bool is_success() const;
  Status status() const;
  const std::string& command() const { return command_; }
  const std::optional<std::string>& request_id() const { return request_id_; }
  std::optional<std::uint16_t> status_code() const;
  const std::optional<std::string>& ec() const { return ec_; }
  // The data of a success envelope; nullptr for a failure.
  const nlohmann::json* data() const;
  // The data moved out of an envelope about to go; null for a failure.
  nlohmann::json release_data() &&;
  const std::optional<Pagination>& pagination() const { return pagination_; }
  // The error of a failure envelope; nullptr for a success.
  const ErrorBody* error() const;

 private:
  struct Succeeded {
    nlohmann::json data;
    std::optional<std::uint16_t> status_code;
  };
  using Outcome = std::variant<Succeeded, ErrorBody>;

  Envelope(std::string command, Outcome outcome, std::optional<std::string> ec);

  std::string command_;
  std::optional<std::string> request_id_;
  std::optional<std::string> ec_;
  Outcome outcome_;
  std::optional<Pagination> pagination_;
};

// The JSON value form: every field but "pagination" and "error" is always
// present (absent ones as null); objects keep their keys in byte order. An
// envelope handed over gives its data up instead of having it copied.
nlohmann::json serialize_envelope(Envelope envelope);

// True for a value that already is an envelope: an object whose "status" is
// a string and which has a "command" member (of any value). Output steps
// wrap every other value into a success envelope.
bool is_envelope_value(const nlohmann::json& value);

// The direct form: the fields in declared order, for the failure envelopes
// that are written straight to JSON text.
nlohmann::ordered_json envelope_to_ordered_json(const Envelope& envelope);

// The direct form as pretty-printed JSON text, indented by two spaces.
std::string write_envelope_direct(const Envelope& envelope);

// The label a command set prints: on the compatibility set a label that
// begins with "jov-zib " becomes "zib " and the rest; otherwise unchanged.
std::string command_label_for_binary(bool compatibility_set, std::string_view label);

// True when the compatibility set runs the command.
bool compatibility_set_active(const RunContext& run);

// Envelope::success under the label the run's command set prints.
Envelope success_envelope_for_binary(const RunContext& run, std::string_view command,
                                     nlohmann::json data);

}  // namespace zib::agent
