#include "kelmor/src/handler/credentials/credential_records.hpp"

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {
namespace {

template <typename T>
nlohmann::json or_null(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json credential_report_fields(const CredentialReport& report) {
  return nlohmann::json{{"access_token_expiry", or_null(report.access_token_expiry)},
                        {"credential_source", report.credential_source},
                        {"expires_at", or_null(report.expires_at)},
                        {"has_access_key", or_null(report.has_access_key)},
                        {"has_access_token", or_null(report.has_access_token)},
                        {"has_refresh_token", or_null(report.has_refresh_token)},
                        {"has_secret_key", or_null(report.has_secret_key)},
                        {"has_security_token", or_null(report.has_security_token)},
                        {"instance_id", or_null(report.instance_id)},
                        {"oauth_service_integration", report.oauth_service_integration},
                        {"ready", report.ready},
                        {"scope", or_null(report.scope)}};
}

nlohmann::json unified_summary_fields(const UnifiedCredentialSummary& summary) {
  nlohmann::json fields{{"has_session_token", summary.has_session_token},
                        {"provider_name", or_null(summary.provider_name)},
                        {"ready", summary.ready}};
  if (summary.sdk_code) fields["sdk_code"] = *summary.sdk_code;
  return fields;
}

}  // namespace zib::kelmor::handler
