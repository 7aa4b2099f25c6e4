#include "kelmor/src/handler/auth/credential_report.hpp"

#include <initializer_list>
#include <string_view>

#include "infra/config/config_locations.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "infra/unified_credentials/sign_in_lookup.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"
#include "platform/env/environment.hpp"
#include "platform/time/parse.hpp"

namespace zib::kelmor::handler {
namespace {

// The labels other than "none" agree: that label; they differ: "mixed";
// all three "none": "none".
std::string summarize_key_sources(std::initializer_list<std::string_view> labels) {
  std::string_view found = "none";
  for (std::string_view label : labels) {
    if (label == "none") continue;
    if (found != "none" && found != label) return "mixed";
    found = label;
  }
  return std::string(found);
}

}  // namespace

UnifiedCredentialSummary resolve_kelmor_credentials(const agent::GlobalArgs& args,
                                                    const UnifiedLookupFactory& factory) {
  UnifiedCredentialSummary summary;
  auto failed = [&](const agent::CliError& error) {
    summary.sdk_code = infra::unified_error_code(agent::fmt_cli_error(error));
    return summary;
  };
  auto lookup = factory(args, args.profile);
  if (!lookup) return failed(lookup.error());
  auto credentials = (*lookup)();
  if (!credentials) return failed(credentials.error());
  summary.provider_name = domain::non_blank_text(credentials->provider_name);
  summary.has_session_token = !credentials->session_token.empty();
  summary.ready = !credentials->access_key_id.empty() && !credentials->secret_access_key.empty();
  return summary;
}

namespace {

AuthResult<CredentialReport> describe_aksk_credentials(const agent::GlobalArgs& args) {
  auto path = infra::credentials_file_path(config_path_options(args));
  auto file = infra::read_credentials_file(path);
  if (!file) return platform::Unexpected(file.error());
  auto stored = infra::apply_stored_credentials(*file, args.profile, infra::CredentialSection::Kelmor, path);
  if (!stored) return platform::Unexpected(stored.error());
  auto section = load_drive_section(args);
  if (!section && !(stored->access_key_id || stored->secret_access_key || stored->security_token)) {
    return platform::Unexpected(section.error());
  }
  const infra::KelmorOverride* drive = section && *section ? &**section : nullptr;
  auto source_of = [&](const std::optional<std::string>& in_file, const std::optional<std::string>* in_config,
                       const char* variable) -> std::string {
    if (in_file) return "credentials_file";
    if (in_config && *in_config) return "config_file";
    if (platform::env::is_set(variable)) return "environment";
    return "none";
  };
  CredentialReport report;
  report.access_key_source =
      source_of(stored->access_key_id, drive ? &drive->access_key_id : nullptr, "KELMOR_ACCESS_KEY");
  report.secret_key_source =
      source_of(stored->secret_access_key, drive ? &drive->secret_access_key : nullptr, "KELMOR_SECRET_KEY");
  report.security_token_source =
      source_of(stored->security_token, drive ? &drive->security_token : nullptr, "KELMOR_SECURITY_TOKEN");
  report.credential_source = summarize_key_sources(
      {*report.access_key_source, *report.secret_key_source, *report.security_token_source});
  report.has_access_key = *report.access_key_source != "none";
  report.has_secret_key = *report.secret_key_source != "none";
  report.has_security_token = *report.security_token_source != "none";
  report.ready = *report.has_access_key && *report.has_secret_key;
  return report;
}

AuthResult<CredentialReport> describe_oauth_credentials(const agent::GlobalArgs& args) {
  auto path = infra::credentials_file_path(config_path_options(args));
  auto stored = domain::load_stored_oauth_credentials(path, args.profile);
  if (!stored) return platform::Unexpected(stored.error());
  bool from_file = stored->access_token || stored->refresh_token;
  OAuthTokenPair pair = oauth_tokens_from_store_or_env(*stored);
  CredentialReport report;
  report.oauth_service_integration = "enabled";
  report.has_access_token = domain::non_blank_text(pair.access_token).has_value();
  report.has_refresh_token = domain::non_blank_text(pair.refresh_token).has_value();
  const bool has_access = *report.has_access_token;
  if (!from_file) {
    report.credential_source = has_access || *report.has_refresh_token ? "environment" : "none";
    report.access_token_expiry = has_access ? "unknown" : "missing";
    report.ready = has_access;
    return report;
  }
  report.credential_source = "credentials_file";
  bool refreshable = *report.has_refresh_token && domain::non_blank_text(stored->instance_id) &&
                     domain::non_blank_text(stored->auth_endpoint);
  if (!has_access) {
    report.access_token_expiry = "missing";
    report.ready = refreshable;
  } else if (!stored->expires_at) {
    report.access_token_expiry = "unknown";
    report.ready = true;
  } else if (auto when = platform::parse_rfc3339(*stored->expires_at); !when) {
    report.access_token_expiry = "invalid";
  } else {
    auto now = std::chrono::system_clock::now();
    report.access_token_expiry = *when > now ? "valid" : "expired";
    report.ready = *when > now + domain::kAccessTokenMargin || refreshable;
  }
  report.expires_at = stored->expires_at;
  report.scope = stored->scope;
  report.instance_id = stored->instance_id;
  return report;
}

}  // namespace

AuthResult<CredentialReport> describe_credential_sources(const agent::GlobalArgs& args,
                                                         cli::KelmorAuthMode mode) {
  return mode == cli::KelmorAuthMode::Oauth ? describe_oauth_credentials(args) : describe_aksk_credentials(args);
}

}  // namespace zib::kelmor::handler
