#pragma once

// What the drive set knows about a profile's credentials without holding a
// secret: the report of the AK/SK and OAuth modes and the outcome of the
// unified lookup. `auth status` and `doctor` both print from these records.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::kelmor::handler {

// The credential report of one profile. In the AK/SK mode the key flags and
// source names are filled and the OAuth fields are open; in the OAuth mode
// it is the other way round.
struct CredentialReport {
  bool ready = false;
  // AK/SK: "credentials_file", "config_file", "environment", "mixed" or
  // "none"; OAuth: "credentials_file", "environment" or "none".
  std::string credential_source = "none";
  std::string oauth_service_integration = "not_applicable";
  std::optional<bool> has_access_key;
  std::optional<bool> has_secret_key;
  std::optional<bool> has_security_token;
  std::optional<bool> has_access_token;
  std::optional<bool> has_refresh_token;
  // "missing", "unknown", "valid", "expired" or "invalid".
  std::optional<std::string> access_token_expiry;
  std::optional<std::string> expires_at;
  std::optional<std::vector<std::string>> scope;
  std::optional<std::string> instance_id;
  // Where each key was found: "credentials_file", "config_file",
  // "environment" or "none".
  std::optional<std::string> access_key_source;
  std::optional<std::string> secret_key_source;
  std::optional<std::string> security_token_source;
};

// The outcome of the unified credential lookup; the lookup never fails the
// command, a failure leaves only its code.
struct UnifiedCredentialSummary {
  std::optional<std::string> provider_name;
  std::optional<std::string> sdk_code;  // only when the lookup failed
  bool has_session_token = false;
  bool ready = false;
};

// The report's fields both commands print: the five presence flags, the
// OAuth texts and scope (null when open), `ready`,
// `oauth_service_integration` and `credential_source`.
nlohmann::json credential_report_fields(const CredentialReport& report);

// The unified outcome as printed: `has_session_token`, `provider_name`
// (null when none), `ready`, and `sdk_code` only after a failure.
nlohmann::json unified_summary_fields(const UnifiedCredentialSummary& summary);

}  // namespace zib::kelmor::handler
