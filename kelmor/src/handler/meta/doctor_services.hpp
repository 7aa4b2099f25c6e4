#pragma once

// What the drive doctor needs of the drive client and the credential
// stores, as replaceable functions: the real ones read the profile, the
// credential stores and the environment; tests hand in fakes.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "kelmor/src/handler/credentials/credential_records.hpp"
#include "meta_kit/endpoint_probe.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The selected drive profile as the doctor reads it.
struct DoctorProfile {
  std::optional<std::string> endpoint;
  std::optional<std::string> region;
  // Region and endpoint as {"origin", "source", "value"}: where each came from.
  nlohmann::json settings = nlohmann::json::object();
};

struct OauthClientIdInfo {
  std::string source = "built_in";  // "environment" or "built_in"
  bool placeholder = false;
};

using meta_kit::ProbeAnswer;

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
  // The unified lookup of the selected profile.
  std::function<UnifiedCredentialSummary(const agent::GlobalArgs&)> unified_credentials;
  // A failure here means the HTTP client could not be built. The request
  // carries the run's User-Agent name.
  std::function<platform::Expected<ProbeAnswer, std::string>(
      const std::string& url, std::uint64_t timeout_ms, std::string_view user_agent_name)>
      probe;
};

// The real services: the drive profile loader, the endpoint resolver, the
// credential report of `auth status`, the sign-in settings, the unified
// lookup of the cloud sign-in providers and a real HEAD request.
KelmorDoctorServices default_kelmor_doctor_services();

}  // namespace zib::kelmor::handler
