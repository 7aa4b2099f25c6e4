#pragma once

// The printed classification of an error: its kind (which follows the exit
// code) and the category an agent acts on, with that category's fixed
// suggested action.

#include <string_view>

namespace zib::agent {

enum class ErrorKind {
  Unknown,
  AuthFailed,
  ConfigMissing,
  ResourceNotFound,
  PermissionDenied,
  ValidationError,
  RateLimited,
  TransferFailed,
  Conflict,
};

enum class AgentErrorCategory {
  Retryable,
  AuthError,
  NotFound,
  QuotaExceeded,
  InvalidParam,
  Unknown,
};

// Exit code 2 to 9 gives the kind numbered exit code minus 1; any other code
// gives Unknown.
ErrorKind kind_for_exit_code(int exit_code);

// The printed name, e.g. "resource_not_found".
std::string_view error_kind_name(ErrorKind kind);

// The printed name, e.g. "QuotaExceeded".
std::string_view agent_error_category_name(AgentErrorCategory category);

// The fixed advice that goes with a category.
std::string_view suggested_action(AgentErrorCategory category);

// The error code used when an error names none of its own, e.g. "NotFound"
// for exit code 4; "Unknown" for codes outside 1 to 9.
std::string_view default_error_code(int exit_code);

// The category used when the error code decides nothing.
AgentErrorCategory default_error_category(int exit_code);

}  // namespace zib::agent
