#include "kelmor/src/handler/meta/doctor_services.hpp"

#include <chrono>

#include "platform/http/http_client.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

CliError not_available(std::string_view what) {
  return CliError::unknown(std::string(what) + " is not available in this build");
}

platform::Expected<ProbeAnswer, std::string> head_probe(const std::string& url,
                                                        std::uint64_t timeout_ms) {
  platform::HttpClientOptions options;
  options.connect_timeout = std::chrono::milliseconds(timeout_ms);
  options.read_timeout = std::chrono::milliseconds(timeout_ms);
  options.user_agent = "jov-kelmor-cli/1.0.2";
  options.max_connections = 0;
  platform::HttpClient client(std::move(options));
  platform::HttpRequest request;
  request.method = "HEAD";
  request.url = url;
  const auto started = std::chrono::steady_clock::now();
  auto answer = client.send(request);
  ProbeAnswer probe;
  probe.latency_ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - started)
                                                    .count());
  if (answer) {
    probe.status = answer->status;
    return probe;
  }
  probe.error = answer.error().message;
  probe.is_timeout = answer.error().kind == platform::HttpErrorKind::Timeout;
  probe.is_connect = answer.error().kind == platform::HttpErrorKind::Connect;
  return probe;
}

}  // namespace

KelmorDoctorServices default_kelmor_doctor_services() {
  KelmorDoctorServices services;
  services.load_profile = [](const agent::GlobalArgs&, cli::KelmorAuthMode) {
    return platform::Expected<DoctorProfile, CliError>(Unexpected(not_available("the Kelmor profile loader")));
  };
  services.resolve_endpoint = [](const DoctorProfile&) {
    return platform::Expected<std::string, std::string>(
        Unexpected(std::string("the Kelmor endpoint resolver is not available in this build")));
  };
  services.describe_credentials = [](const agent::GlobalArgs&, cli::KelmorAuthMode) {
    return platform::Expected<CredentialReport, CliError>(
        Unexpected(not_available("the Kelmor credential report")));
  };
  services.has_auth_endpoint = [](const agent::GlobalArgs&) {
    return platform::Expected<bool, CliError>(Unexpected(not_available("the Kelmor login endpoint lookup")));
  };
  services.oauth_client_id = [] { return OauthClientIdInfo{}; };
  services.unified_credentials = [](const std::string&) {
    UnifiedCredentialSummary summary;
    summary.sdk_code = "UnifiedCredentialUnavailable";
    return summary;
  };
  services.probe = head_probe;
  return services;
}

}  // namespace zib::kelmor::handler
