#pragma once

// ErrorBody: the "error" object of a failure envelope. Besides its printed
// fields it carries the error's HTTP status, which the envelope prints as its
// own "status_code".

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "agent/error.hpp"
#include "agent/error_kind.hpp"

namespace zib::agent {

struct ErrorBody {
  std::string code;
  std::string message;
  std::int32_t exit_code = 1;
  ErrorKind kind = ErrorKind::Unknown;
  AgentErrorCategory category = AgentErrorCategory::Unknown;
  std::string suggested_action;
  std::optional<std::string> fix_command;
  std::optional<std::string> doctor_hint;
  std::optional<std::string> docs_url;
  std::optional<std::uint16_t> status_code;  // not printed inside the body
};

// The body of an error without hints: code, message, category, suggested
// action and status from build_agent_error, exit code and kind from the
// error. Callers add fix_command, doctor_hint and docs_url themselves.
ErrorBody error_body_for(const CliError& error);

// The printed fields; absent hints are left out.
nlohmann::json error_body_to_json(const ErrorBody& body);
// The same fields in their declared order, for direct JSON text.
nlohmann::ordered_json error_body_to_ordered_json(const ErrorBody& body);

}  // namespace zib::agent
