#include "kelmor/src/handler/auth/auth_command.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/domain/sign_in/device_login.hpp"
#include "kelmor/src/domain/token_manager/refresh_lock.hpp"
#include "kelmor/src/handler/auth/login_settings.hpp"
#include "kelmor/src/handler/run_setup/auth_mode.hpp"
#include "kelmor/src/handler/output/output_step.hpp"

namespace zib::kelmor::handler {
namespace {

// "auth {} requires OAuth mode; select it with ..." for login or logout.
platform::Expected<void, agent::CliError> require_oauth_mode(bool is_oauth, std::string_view subcommand);

constexpr std::string_view kLabel = "jov-kelmor auth";
constexpr std::string_view kAuthorizationFailed = "OAuth authorization failed";

AuthResult<int> print(const agent::GlobalArgs& args, std::string_view label, nlohmann::json data, std::ostream& out) {
  auto printed = output_envelope(args, agent::Envelope::success(std::string(label), std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  return 0;
}

AuthResult<int> run_status(const agent::GlobalArgs& args, std::string_view label, const ResolvedAuthMode& mode,
                           const UnifiedLookupFactory& unified_lookup, std::ostream& out) {
  std::string source(auth_mode_source_name(mode.source));
  if (mode.mode == KelmorAuthMode::Unified) {
    nlohmann::json data = unified_summary_fields(resolve_kelmor_credentials(args, unified_lookup));
    data["mode"] = platform::cli::value_name(mode.mode);
    data["profile"] = args.profile;
    data["source"] = source;
    return print(args, label, std::move(data), out);
  }
  auto report = describe_credential_sources(args, mode.mode);
  if (!report) return platform::Unexpected(report.error());
  nlohmann::json data = credential_report_fields(*report);
  data["mode"] = platform::cli::value_name(mode.mode);
  // The key sources are the doctor's concern; status names the profile as
  // a whole.
  if (mode.mode == KelmorAuthMode::Aksk) data["credential_source"] = "resolved_profile";
  data["source"] = source;
  return print(args, label, std::move(data), out);
}

AuthResult<int> run_login(const agent::GlobalArgs& args, const cli::LoginArgs& login, AuthCommandIo io) {
  auto settings = resolve_login_settings(args, login);
  if (!settings) return platform::Unexpected(settings.error());
  auto client = domain::new_oauth_endpoint_client(settings->auth_endpoint, settings->http_settings,
                                                  args.request_trace ? args.request_trace : agent::new_request_tracker());
  if (!client) return platform::Unexpected(domain::oauth_failure_to_cli_error(client.error(), kAuthorizationFailed));
  if (auto checked = check_resource_endpoint_origin(client->base_url, settings->resource_endpoint); !checked) {
    return platform::Unexpected(checked.error());
  }
  const std::string label = std::string(kLabel) + " login";
  if (args.dry_run) {
    return print(args, label,
                 nlohmann::json{{"auth_endpoint", client->base_url.to_string()},
                                {"credentials_written", false},
                                {"device_name", settings->device_name},
                                {"dry_run", true},
                                {"instance_id", settings->instance_id},
                                {"network_requests", 0},
                                {"profile", args.profile},
                                {"scope", "all"}},
                 io.out);
  }
  domain::DeviceLoginRequest request{settings->client_id, settings->instance_id, settings->device_name,
                                     infra::credentials_file_path(config_path_options(args)), args.profile};
  auto stored = domain::device_authorization_login(request, *client, io.prompt);
  if (!stored) return platform::Unexpected(stored.error());
  return print(args, label,
               nlohmann::json{{"expires_at", stored->expires_at.value_or("")},
                              {"instance_id", settings->instance_id},
                              {"profile", args.profile},
                              {"scope", stored->scope},
                              {"status", "logged_in"},
                              {"user_id", stored->user_id ? nlohmann::json(*stored->user_id) : nullptr}},
               io.out);
}

AuthResult<int> run_logout(const agent::GlobalArgs& args, bool is_oauth, std::ostream& out) {
  if (auto required = require_oauth_mode(is_oauth, "logout"); !required) return platform::Unexpected(required.error());
  const std::string label = std::string(kLabel) + " logout";
  const std::filesystem::path path = infra::credentials_file_path(config_path_options(args));
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (args.dry_run) {
    bool holds = false;
    if (exists) {
      auto file = infra::read_credentials_file(path);
      if (!file) return platform::Unexpected(file.error());
      holds = infra::has_stored_kelmor_oauth(*file, args.profile);
    }
    return print(args, label,
                 nlohmann::json{{"credentials_written", false},
                                {"dry_run", true},
                                {"mode", "oauth"},
                                {"profile", args.profile},
                                {"scope", "local_credentials_file_only"},
                                {"status", holds ? "would_log_out" : "already_logged_out"},
                                {"would_clear", holds}},
                 out);
  }
  std::string status = "already_logged_out";
  if (exists) {
    // Under the refresh lock: a refresh in flight cannot bring the tokens
    // back after they are removed.
    auto lock = domain::acquire_refresh_lock(path, args.profile);
    if (!lock) return platform::Unexpected(lock.error());
    auto file = infra::read_credentials_file(path);
    if (!file) return platform::Unexpected(file.error());
    auto stored = infra::read_credentials_profile(*file, args.profile, path);
    if (!stored) return platform::Unexpected(stored.error());
    if (stored->access_token || stored->refresh_token) {
      infra::remove_kelmor_oauth_credentials(*file, args.profile);
      if (auto saved = infra::save_credentials_file(*file, path); !saved) return platform::Unexpected(saved.error());
      status = "logged_out";
    }
  }
  return print(args, label,
               nlohmann::json{{"mode", "oauth"},
                              {"profile", args.profile},
                              {"scope", "local_credentials_file_only"},
                              {"status", status}},
               out);
}

platform::Expected<void, agent::CliError> require_oauth_mode(bool is_oauth, std::string_view subcommand) {
  if (is_oauth) return {};
  return platform::Unexpected(agent::CliError::validation(
      "auth " + std::string(subcommand) +
      " requires OAuth mode; select it with --auth-mode oauth, KELMOR_AUTH_MODE=oauth, or profile auth_mode=oauth"));
}

AuthResult<int> auth_command_in_mode(const agent::GlobalArgs& args, const ResolvedAuthMode& mode,
                                     const cli::AuthCommand& command, AuthCommandIo io,
                                     const UnifiedLookupFactory& unified_lookup) {
  const bool is_login = command.action && std::holds_alternative<cli::LoginArgs>(*command.action);
  const bool is_logout = command.action && std::holds_alternative<cli::AuthLogout>(*command.action);
  if (mode.mode == KelmorAuthMode::Unified) {
    if (is_login) {
      return platform::Unexpected(agent::CliError::validation(
          "[unified_login_managed_externally] Kelmor Unified auth login for profile '" + args.profile +
          "' is managed externally; run `jov login` for the same profile. This command does not modify Unified "
          "login state"));
    }
    if (is_logout) {
      return platform::Unexpected(agent::CliError::validation(
          "[unified_logout_managed_externally] Kelmor Unified auth logout for profile '" + args.profile +
          "' is managed externally; run `jov logout` for the same profile. This command does not modify Unified "
          "login state"));
    }
  }
  const bool is_oauth = mode.mode == KelmorAuthMode::Oauth;
  if (is_login) {
    if (auto required = require_oauth_mode(is_oauth, "login"); !required) {
      return platform::Unexpected(required.error());
    }
    return run_login(args, std::get<cli::LoginArgs>(*command.action), io);
  }
  if (is_logout) return run_logout(args, is_oauth, io.out);
  std::string label = command.action ? std::string(kLabel) + " status" : std::string(kLabel);
  return run_status(args, label, mode, unified_lookup, io.out);
}

}  // namespace

AuthResult<int> kelmor_auth_command(const agent::GlobalArgs& args, const cli::KelmorAuthArgs& auth_args,
                                    const cli::AuthCommand& command, AuthCommandIo io,
                                    const UnifiedLookupFactory& unified_lookup) {
  auto mode = resolve_profile_auth_mode(args, auth_args.auth_mode);
  if (!mode) return platform::Unexpected(mode.error());
  return with_resolved_mode(auth_command_in_mode(args, *mode, command, io, unified_lookup), mode->mode);
}

}  // namespace zib::kelmor::handler
