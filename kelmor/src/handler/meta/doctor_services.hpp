#pragma once

// What the drive doctor needs of the drive client and the credential
// stores, as replaceable functions: the dispatcher hands in the real ones,
// tests hand in fakes. A service that is not wired reports itself as not
// available, which the doctor shows as a failed row.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The selected drive profile as the doctor reads it.
struct DoctorProfile {
  std::optional<std::string> endpoint;
  std::optional<std::string> region;
};

// The credential report of `auth status` (AK/SK and OAuth modes).
struct CredentialReport {
  bool ready = false;
  std::string credential_source = "none";
  std::string oauth_service_integration = "not_applicable";
  std::optional<bool> has_access_key;
  std::optional<bool> has_secret_key;
  std::optional<bool> has_security_token;
  std::optional<bool> has_access_token;
  std::optional<bool> has_refresh_token;
  std::optional<std::string> access_token_expiry;
  std::optional<std::string> expires_at;
  std::optional<std::vector<std::string>> scope;
  std::optional<std::string> instance_id;
  std::optional<std::string> access_key_source;
  std::optional<std::string> secret_key_source;
  std::optional<std::string> security_token_source;
};

// The summary of the unified credential lookup; it never fails.
struct UnifiedCredentialSummary {
  std::optional<std::string> provider_name;
  std::optional<std::string> sdk_code;  // only when the lookup failed
  bool has_session_token = false;
  bool ready = false;
};

struct OauthClientIdInfo {
  std::string source = "built_in";  // "environment" or "built_in"
  bool placeholder = false;
};

// One HEAD request's outcome: a status, or the transport error.
struct ProbeAnswer {
  std::optional<int> status;
  std::uint64_t latency_ms = 0;
  std::string error;
  bool is_timeout = false;
  bool is_connect = false;
};

struct KelmorDoctorServices {
  std::function<platform::Expected<DoctorProfile, agent::CliError>(const agent::GlobalArgs&,
                                                                   cli::KelmorAuthMode)>
      load_profile;
  // The effective resource endpoint, or the display text of why there is
  // none.
  std::function<platform::Expected<std::string, std::string>(const DoctorProfile&)> resolve_endpoint;
  std::function<platform::Expected<CredentialReport, agent::CliError>(const agent::GlobalArgs&,
                                                                      cli::KelmorAuthMode)>
      describe_credentials;
  // Whether an OAuth authorization endpoint is configured.
  std::function<platform::Expected<bool, agent::CliError>(const agent::GlobalArgs&)> has_auth_endpoint;
  std::function<OauthClientIdInfo()> oauth_client_id;
  std::function<UnifiedCredentialSummary(const std::string& profile)> unified_credentials;
  // A failure here means the HTTP client could not be built.
  std::function<platform::Expected<ProbeAnswer, std::string>(const std::string& url,
                                                            std::uint64_t timeout_ms)>
      probe;
};

// Every service answers "<what> is not available in this build"; the probe
// is a real HEAD request.
KelmorDoctorServices default_kelmor_doctor_services();

}  // namespace zib::kelmor::handler
