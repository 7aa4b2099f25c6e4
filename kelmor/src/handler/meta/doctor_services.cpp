#include "kelmor/src/handler/meta/doctor_services.hpp"

#include <chrono>

#include "infra/user_agent/user_agent.hpp"
#include "kelmor/src/domain/http/endpoint.hpp"
#include "kelmor/src/domain/oauth/oauth_client_id.hpp"
#include "kelmor/src/handler/auth/credential_report.hpp"
#include "kelmor/src/handler/auth/login_settings.hpp"
#include "kelmor/src/handler/auth/unified_lookup_factory.hpp"
#include "kelmor/src/handler/run_setup/profile.hpp"
#include "platform/http/http_client.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

platform::Expected<DoctorProfile, CliError> load_doctor_profile(const agent::GlobalArgs& args,
                                                                cli::KelmorAuthMode mode) {
  auto profile = effective_kelmor_profile(args, ResolvedAuthMode{mode, KelmorAuthModeSource::CompatibilityDefault});
  if (!profile) return Unexpected(std::move(profile.error()));
  nlohmann::json settings =
      infra::describe_text_settings(*profile, {"region", "endpoint"}, kelmor_setting_origins(args));
  return DoctorProfile{std::move(profile->endpoint.value), std::move(profile->region.value),
                       std::move(settings)};
}

platform::Expected<std::string, std::string> resolve_doctor_endpoint(const DoctorProfile& profile) {
  auto resolved = domain::resolve_kelmor_endpoint(profile.endpoint, profile.region);
  if (!resolved) return Unexpected(resolved.error().to_string());
  return std::move(resolved->endpoint);
}

OauthClientIdInfo doctor_oauth_client_id() {
  auto [source, placeholder] = domain::oauth_client_id_source();
  return OauthClientIdInfo{std::move(source), placeholder};
}

platform::Expected<ProbeAnswer, std::string> head_probe(const std::string& url, std::uint64_t timeout_ms,
                                                        std::string_view user_agent_name) {
  platform::HttpClientOptions options;
  options.connect_timeout = std::chrono::milliseconds(timeout_ms);
  options.read_timeout = std::chrono::milliseconds(timeout_ms);
  // The time-out bounds the whole request, connecting included.
  options.total_timeout = std::chrono::milliseconds(timeout_ms);
  options.user_agent = infra::user_agent(user_agent_name);
  options.max_connections = 0;
  return meta_kit::probe_endpoint(url, std::move(options));
}

}  // namespace

KelmorDoctorServices default_kelmor_doctor_services() {
  KelmorDoctorServices services;
  services.load_profile = load_doctor_profile;
  services.resolve_endpoint = resolve_doctor_endpoint;
  services.describe_credentials = describe_credential_sources;
  services.has_auth_endpoint = resolve_auth_endpoint;
  services.oauth_client_id = doctor_oauth_client_id;
  services.unified_credentials = [lookup = default_unified_lookup_factory()](const agent::GlobalArgs& args) {
    return resolve_kelmor_credentials(args, lookup);
  };
  services.probe = head_probe;
  return services;
}

}  // namespace zib::kelmor::handler
