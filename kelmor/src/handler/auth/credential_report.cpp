#include "kelmor/src/handler/auth/credential_report.hpp"

#include <nlohmann/json.hpp>

#include "infra/config/config_locations.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/parse.hpp"

namespace zib::kelmor::handler {
namespace {

bool non_blank(const std::optional<std::string>& text) {
  return text && !platform::trim_unicode_whitespace(*text).empty();
}

nlohmann::json optional_json(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

UnifiedCredentialOutcome resolve_kelmor_credentials(const agent::GlobalArgs& args,
                                                    const UnifiedLookupFactory& factory) {
  UnifiedCredentialOutcome outcome;
  auto failed = [&](const agent::CliError& error) {
    std::string text = error.text() ? *error.text() : agent::fmt_cli_error(error);
    std::string code = "UnifiedCredentialUnavailable";
    if (!text.empty() && text.front() == '[') {
      std::size_t close = text.find(']');
      if (close != std::string::npos && close > 1) code = text.substr(1, close - 1);
    }
    outcome.failure_code = code;
    return outcome;
  };
  auto lookup = factory(args, args.profile);
  if (!lookup) return failed(lookup.error());
  auto credentials = (*lookup)();
  if (!credentials) return failed(credentials.error());
  outcome.provider_name = domain::non_blank_text(credentials->provider_name);
  outcome.has_session_token = !credentials->session_token.empty();
  outcome.ready = !credentials->access_key_id.empty() && !credentials->secret_access_key.empty();
  return outcome;
}

AuthResult<nlohmann::json> describe_aksk_credentials(const agent::GlobalArgs& args) {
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
  auto held = [&](const std::optional<std::string>& in_file, const std::optional<std::string>* in_config,
                  const char* variable) {
    return in_file.has_value() || (in_config && in_config->has_value()) || platform::env::is_set(variable);
  };
  bool has_access = held(stored->access_key_id, drive ? &drive->access_key_id : nullptr, "KELMOR_ACCESS_KEY");
  bool has_secret = held(stored->secret_access_key, drive ? &drive->secret_access_key : nullptr, "KELMOR_SECRET_KEY");
  bool has_token = held(stored->security_token, drive ? &drive->security_token : nullptr, "KELMOR_SECURITY_TOKEN");
  return nlohmann::json{{"access_token_expiry", nullptr},
                        {"credential_source", "resolved_profile"},
                        {"expires_at", nullptr},
                        {"has_access_key", has_access},
                        {"has_access_token", nullptr},
                        {"has_refresh_token", nullptr},
                        {"has_secret_key", has_secret},
                        {"has_security_token", has_token},
                        {"instance_id", nullptr},
                        {"mode", "aksk"},
                        {"oauth_service_integration", "not_applicable"},
                        {"ready", has_access && has_secret},
                        {"scope", nullptr}};
}

AuthResult<nlohmann::json> describe_oauth_credentials(const agent::GlobalArgs& args) {
  auto path = infra::credentials_file_path(config_path_options(args));
  auto stored = domain::load_stored_oauth_credentials(path, args.profile);
  if (!stored) return platform::Unexpected(stored.error());
  bool from_file = stored->access_token || stored->refresh_token;
  OAuthTokenPair pair = oauth_tokens_from_store_or_env(*stored);
  std::string source = from_file ? "credentials_file"
                                 : (non_blank(pair.access_token) || non_blank(pair.refresh_token) ? "environment" : "none");
  bool has_access = non_blank(pair.access_token);
  bool has_refresh = non_blank(pair.refresh_token);
  nlohmann::json report{{"credential_source", source},
                        {"has_access_key", nullptr},
                        {"has_secret_key", nullptr},
                        {"has_security_token", nullptr},
                        {"has_access_token", has_access},
                        {"has_refresh_token", has_refresh},
                        {"mode", "oauth"},
                        {"oauth_service_integration", "enabled"},
                        {"expires_at", nullptr},
                        {"scope", nullptr},
                        {"instance_id", nullptr}};
  if (!from_file) {
    report["access_token_expiry"] = has_access ? "unknown" : "missing";
    report["ready"] = has_access;
    return report;
  }
  bool refreshable = has_refresh && non_blank(stored->instance_id) && non_blank(stored->auth_endpoint);
  std::string expiry;
  bool ready = false;
  if (!has_access) {
    expiry = "missing";
    ready = refreshable;
  } else if (!stored->expires_at) {
    expiry = "unknown";
    ready = true;
  } else if (auto when = platform::parse_rfc3339(*stored->expires_at); !when) {
    expiry = "invalid";
  } else {
    auto now = std::chrono::system_clock::now();
    expiry = *when > now ? "valid" : "expired";
    ready = *when > now + domain::kAccessTokenMargin || refreshable;
  }
  report["access_token_expiry"] = expiry;
  report["ready"] = ready;
  report["expires_at"] = optional_json(stored->expires_at);
  report["scope"] = stored->scope;
  report["instance_id"] = optional_json(stored->instance_id);
  return report;
}

}  // namespace zib::kelmor::handler
