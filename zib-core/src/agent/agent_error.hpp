#pragma once

// The structured view of an error that agents read: code, cleaned message,
// HTTP status, service request id, category and suggested action. Service
// error texts of the form "HTTP {status} [{code}] {message} (RequestId: {id})"
// are taken apart again; any other error falls back to its variant and its
// display text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "agent/error_kind.hpp"

namespace zib::agent {

struct AgentErrorInfo {
  std::string code;
  std::string message;
  std::optional<std::uint16_t> status_code;
  std::optional<std::string> request_id;
  AgentErrorCategory category = AgentErrorCategory::Unknown;
  std::string suggested_action;
};

// When the text names a status but no request id, the request id is
// `last_request_id` (the latest one the run knows of), sanitized.
AgentErrorInfo build_agent_error(const CliError& error,
                                 std::optional<std::string_view> last_request_id = std::nullopt);

// An error code reduced to lower-case ASCII letters and digits, so that
// "InvalidAccessKeyId", "invalid-access-key-id" and "INVALID_ACCESS_KEY_ID"
// compare equal.
std::string error_code_key(std::string_view code);

// The category of an error code; `exit_code` decides when the code matches
// no rule.
AgentErrorCategory categorize_error_code(std::string_view code, int exit_code);

}  // namespace zib::agent
