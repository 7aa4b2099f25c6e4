/*
 * Turns the credential report and the outcome of the unified lookup into JSON objects for
 * printing, copying fields without deriving new ones.
 */
#include "kelmor/src/handler/credentials/credential_records.hpp"

#include <nlohmann/json.hpp>

#include "platform/json/json_or_null.hpp"

namespace zib::kelmor::handler {

// Every key is present in the result, with null for an open field. The three per-key source fields
// of the report are left out, so a caller that wants them adds them itself.
nlohmann::json credential_report_fields(const CredentialReport& report) {
  return nlohmann::json{{"access_token_expiry", platform::json_or_null(report.access_token_expiry)},
                        {"credential_source", report.credential_source},
                        {"expires_at", platform::json_or_null(report.expires_at)},
                        {"has_access_key", platform::json_or_null(report.has_access_key)},
                        {"has_access_token", platform::json_or_null(report.has_access_token)},
                        {"has_refresh_token", platform::json_or_null(report.has_refresh_token)},
                        {"has_secret_key", platform::json_or_null(report.has_secret_key)},
                        {"has_security_token", platform::json_or_null(report.has_security_token)},
                        {"instance_id", platform::json_or_null(report.instance_id)},
                        {"oauth_service_integration", report.oauth_service_integration},
                        {"ready", report.ready},
                        {"scope", platform::json_or_null(report.scope)}};
}

nlohmann::json unified_summary_fields(const UnifiedCredentialSummary& summary) {
  // The list holds only pairs that begin with a string, which is why the library builds an object
  // and not an array.
  nlohmann::json fields{{"has_session_token", summary.has_session_token},
                        {"provider_name", platform::json_or_null(summary.provider_name)},
                        {"ready", summary.ready}};
  // Unlike `provider_name`, this key is absent instead of null when there is no value.
  if (summary.sdk_code) fields["sdk_code"] = *summary.sdk_code;
  return fields;
}

}  // namespace zib::kelmor::handler
