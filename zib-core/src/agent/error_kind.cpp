/*
 * Maps process exit codes and error classes to the fixed words an error prints. The functions keep
 * no state and do not call one another; a caller can chain them, for example from an exit code to
 * a category and from there to its advice. Unmatched input falls back to an Unknown value or text,
 * so no lookup fails. The returned views point at string literals and stay valid for the whole
 * run.
 */
#include "agent/error_kind.hpp"

namespace zib::agent {

// Exit code 1 has no case of its own and takes the default, as do 0 and negative numbers.
ErrorKind kind_for_exit_code(int exit_code) {
  switch (exit_code) {
    case 2: return ErrorKind::AuthFailed;
    case 3: return ErrorKind::ConfigMissing;
    case 4: return ErrorKind::ResourceNotFound;
    case 5: return ErrorKind::PermissionDenied;
    case 6: return ErrorKind::ValidationError;
    case 7: return ErrorKind::RateLimited;
    case 8: return ErrorKind::TransferFailed;
    case 9: return ErrorKind::Conflict;
    default: return ErrorKind::Unknown;
  }
}

std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Unknown: return "unknown";
    case ErrorKind::AuthFailed: return "auth_failed";
    case ErrorKind::ConfigMissing: return "config_missing";
    case ErrorKind::ResourceNotFound: return "resource_not_found";
    case ErrorKind::PermissionDenied: return "permission_denied";
    case ErrorKind::ValidationError: return "validation_error";
    case ErrorKind::RateLimited: return "rate_limited";
    case ErrorKind::TransferFailed: return "transfer_failed";
    case ErrorKind::Conflict: return "conflict";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
  // default, which lets a compiler warn when a new enumerator lacks its case.
  return "unknown";
}

std::string_view agent_error_category_name(AgentErrorCategory category) {
  switch (category) {
    case AgentErrorCategory::Retryable: return "Retryable";
    case AgentErrorCategory::AuthError: return "AuthError";
    case AgentErrorCategory::NotFound: return "NotFound";
    case AgentErrorCategory::QuotaExceeded: return "QuotaExceeded";
    case AgentErrorCategory::InvalidParam: return "InvalidParam";
    case AgentErrorCategory::Unknown: return "Unknown";
  }
  return "Unknown";
}

std::string_view suggested_action(AgentErrorCategory category) {
  switch (category) {
    case AgentErrorCategory::Retryable:
      return "retry with exponential backoff; verify endpoint and network if retries keep failing";
    case AgentErrorCategory::AuthError:
      return "refresh credentials, security token, profile, and IAM/ZIB permissions";
    case AgentErrorCategory::NotFound:
      return "verify bucket/key/resource name and region; create the resource if it should exist";
    case AgentErrorCategory::QuotaExceeded:
      return "reduce request rate or concurrency, retry later, or request a quota increase";
    case AgentErrorCategory::InvalidParam:
      return "validate command arguments and JSON body; run the command with --describe or --help";
    case AgentErrorCategory::Unknown:
      return "inspect status_code, ec, and request_id; run jov-zib doctor if needed";
  }
  return "inspect status_code, ec, and request_id; run jov-zib doctor if needed";
}

// The wording can differ from the kind's name for the same exit code: 7 gives the kind
// "rate_limited" but the code "QuotaExceeded".
std::string_view default_error_code(int exit_code) {
  switch (exit_code) {
    case 2: return "AuthError";
    case 3: return "ConfigMissing";
    case 4: return "NotFound";
    case 5: return "PermissionDenied";
    case 6: return "InvalidParam";
    case 7: return "QuotaExceeded";
    case 8: return "Retryable";
    case 9: return "Conflict";
    default: return "Unknown";
  }
}

// Categories are coarser than codes: 2, 3 and 5 all become AuthError, and 9 becomes InvalidParam
// although its default code is "Conflict".
AgentErrorCategory default_error_category(int exit_code) {
  switch (exit_code) {
    case 2:
    case 3:
    case 5: return AgentErrorCategory::AuthError;
    case 4: return AgentErrorCategory::NotFound;
    case 6:
    case 9: return AgentErrorCategory::InvalidParam;
    case 7: return AgentErrorCategory::QuotaExceeded;
    case 8: return AgentErrorCategory::Retryable;
    default: return AgentErrorCategory::Unknown;
  }
}

}  // namespace zib::agent
