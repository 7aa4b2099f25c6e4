#include "kelmor/src/handler/meta/config_command.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "agent/table.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/config_save.hpp"
#include "infra/config/config_section.hpp"
#include "infra/config/config_set.hpp"
#include "infra/config/profile_resolution.hpp"
#include "infra/config/secret_masking.hpp"
#include "infra/config/config_records.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/handler/common/auth_mode.hpp"
#include "kelmor/src/handler/common/profile.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/meta/path_probe.hpp"
#include "handler_common/config_value_input.hpp"
#include "handler_common/shell_words.hpp"
#include "meta_kit/config_actions.hpp"
#include "meta_kit/config_kit.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using handler_common::shell_quote_words;
using agent::EffectiveProfile;
using agent::SourcedText;
using agent::ValueSource;
using platform::Unexpected;

constexpr std::string_view kCredentialKeys[] = {"access_key_id", "secret_access_key",
                                                "security_token"};

// The fields of `config show`, in row order.
constexpr std::string_view kShowFields[] = {
    "auth_mode",         "auth_endpoint",  "region",          "endpoint",         "checkpoint_dir",
    "batch_report_dir",  "batch_report_format", "progress_enabled", "max_retry_count", "requesttimeout",
    "connecttimeout",    "maxconnections", "access_key_id",   "secret_access_key", "security_token",
    "access_token",      "refresh_token",  "account_id",      "default_instance", "default_space"};

CliError empty_profile() {
  return CliError::validation("Invalid profile name: profile must not be empty");
}

infra::ConfigPathOptions path_options(const agent::GlobalArgs& args) {
  return infra::ConfigPathOptions{args.config_path, args.credentials_path};
}

std::string path_to_display_string(const std::filesystem::path& path) { return path.string(); }

std::string last_segment(std::string_view key) {
  std::size_t dot = key.rfind('.');
  return std::string(dot == std::string_view::npos ? key : key.substr(dot + 1));
}

void apply_init_defaults(infra::Profile& profile) {
  if (!profile.kelmor) profile.kelmor.emplace();
  infra::KelmorOverride& section = *profile.kelmor;
  if (!section.checkpoint_dir) section.checkpoint_dir = "~/.zib/checkpoints/jov-kelmor";
  if (!section.batch_report_dir) section.batch_report_dir = "~/.zib/reports/jov-kelmor";
  if (!section.batch_report_format) section.batch_report_format = "csv";
  if (!section.progress_enabled) section.progress_enabled = true;
  if (!section.max_retry_count) section.max_retry_count = 3;
  if (!section.request_timeout) section.request_timeout = 300;
  if (!section.connect_timeout) section.connect_timeout = 10;
  if (!section.max_connections) section.max_connections = 100;
}

// The config actions share the one risk of the config command.
constexpr std::string_view kConfigCommand = "jov-kelmor config";

agent::DryRunResult base_plan(std::string action) {
  agent::DryRunResult plan;
  plan.action = std::move(action);
  plan.dry_run = true;
  plan.impact.affected_objects = 0;
  plan.impact.affected_bytes = 0;
  plan.impact.risk_level = std::string(kelmor_command_risk(kConfigCommand));
  plan.impact.estimated_duration = "< 1s";
  return plan;
}

void mask_text(SourcedText& value) {
  if (value.value) value.value = "****";
}

}  // namespace

nlohmann::json describe_kelmor_config_group() {
  return meta_kit::describe_config_group(kConfigCommand, kelmor_command_risk(kConfigCommand));
}

platform::Expected<std::vector<std::string>, CliError> resolve_config_key_path(
    const agent::GlobalArgs& args, std::string_view key) {
  if (args.profile.empty()) return Unexpected(empty_profile());
  if (key.find('.') == std::string_view::npos) {
    return std::vector<std::string>{args.profile, "kelmor", std::string(key)};
  }
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = key.find('.', start);
    segments.emplace_back(key.substr(start, dot == std::string_view::npos ? key.npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return segments;
}

bool is_credential_key(std::string_view key) {
  const std::string last = last_segment(key);
  return std::find(std::begin(kCredentialKeys), std::end(kCredentialKeys), last) !=
         std::end(kCredentialKeys);
}

std::string display_config_value(std::string_view key, std::string_view value) {
  return is_credential_key(key) ? "****" : std::string(value);
}

EffectiveProfile redact_effective_profile(EffectiveProfile profile) {
  profile = infra::redact_profile_secrets(std::move(profile));
  if (profile.access_token) mask_text(*profile.access_token);
  if (profile.refresh_token) mask_text(*profile.refresh_token);
  return profile;
}

platform::Expected<agent::DryRunResult, CliError> plan_kelmor_config_command(
    const agent::GlobalArgs& args, const cli::ConfigAction& action) {
  if (const auto* init = std::get_if<cli::ConfigInit>(&action)) {
    auto profile = meta_kit::init_profile_name(init->profile, args);
    if (!profile) return Unexpected(std::move(profile.error()));
    const std::string config_path = path_to_display_string(infra::config_file_path(path_options(args)));
    agent::DryRunResult plan = base_plan("config init");
    plan.plan.push_back("CREATE or UPDATE template config file at '" + config_path + "'");
    plan.plan.push_back("ENSURE [" + *profile + ".kelmor] section exists");
    for (std::string_view key : meta_kit::kInitSettingKeys) {
      plan.plan.push_back("WRITE [" + *profile + ".kelmor]." + std::string(key) + " default if missing");
    }
    if (has_entry(infra::config_file_path(path_options(args)))) {
      plan.warnings.push_back(meta_kit::config_file_exists_warning(config_path));
    }
    plan.confirm_command = shell_quote_words({"jov-kelmor-cli", "config", "init", "--profile", *profile});
    return plan;
  }
  if (std::holds_alternative<cli::ConfigShow>(action)) {
    agent::DryRunResult plan = base_plan("config show");
    plan.plan.push_back("READ config file and render redacted effective profiles");
    return plan;
  }
  const auto& set = std::get<cli::ConfigSet>(action);
  auto segments = resolve_config_key_path(args, set.key);
  if (!segments) return Unexpected(std::move(segments.error()));
  infra::ConfigFile scratch;
  if (auto checked = infra::set_config_value(scratch, *segments, set.value); !checked) {
    return Unexpected(std::move(checked.error()));
  }
  const std::string shown = display_config_value(set.key, set.value);
  agent::DryRunResult plan = base_plan("config set");
  if (is_credential_key(set.key)) {
    auto space = meta_kit::credential_target(*segments);
    if (!space) return Unexpected(std::move(space.error()));
    plan.plan.push_back(meta_kit::credential_set_plan_step(
        *space, segments->back(), infra::credentials_file_path(path_options(args)), shown));
    plan.warnings.push_back("Sensitive value redacted in dry-run output");
  } else {
    plan.plan.push_back(meta_kit::config_set_plan_step(*segments, shown));
  }
  plan.confirm_command = shell_quote_words(
      {"jov-kelmor-cli", "--profile", args.profile, "config", "set", set.key, shown});
  return plan;
}

platform::Expected<nlohmann::json, CliError> run_kelmor_config_init(const agent::GlobalArgs& args,
                                                                    const cli::ConfigInit& init) {
  auto profile = meta_kit::init_profile_name(init.profile, args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const std::filesystem::path config_path = infra::config_file_path(path_options(args));
  auto saved = meta_kit::write_init_profile(config_path, *profile, apply_init_defaults);
  if (!saved) return Unexpected(std::move(saved.error()));
  return nlohmann::json{{"config_path", path_to_display_string(config_path)},
                        {"message", "Profile '" + *profile + "' initialized with Kelmor defaults"},
                        {"profile", *profile},
                        {"status", "initialized"}};
}

platform::Expected<nlohmann::json, CliError> run_kelmor_config_set(const agent::GlobalArgs& args,
                                                                   const cli::ConfigSet& set,
                                                                   std::istream& in) {
  auto value = handler_common::read_config_set_value(set.value, in);
  if (!value) return Unexpected(std::move(value.error()));
  auto segments = resolve_config_key_path(args, set.key);
  if (!segments) return Unexpected(std::move(segments.error()));
  const bool credential = is_credential_key(set.key);
  auto saved = meta_kit::save_setting(path_options(args), *segments, *value, credential);
  if (!saved) return Unexpected(std::move(saved.error()));
  nlohmann::json record = {{"config_path", path_to_display_string(infra::config_file_path(path_options(args)))},
                           {"encrypted", saved->encrypted},
                           {"field", saved->field},
                           {"key", set.key},
                           {"section", saved->section},
                           {"status", "saved"}};
  if (credential) {
    record["credentials_path"] = path_to_display_string(infra::credentials_file_path(path_options(args)));
    record["message"] = "Saved " + saved->field + " to credentials";
    record["value"] = "****";
  } else {
    record["message"] = "Saved " + set.key + " to config";
    record["value"] = value->shown();
  }
  return record;
}

platform::Expected<ConfigShowResult, CliError> collect_kelmor_config_show(const agent::GlobalArgs& args) {
  const infra::ConfigPathOptions paths = path_options(args);
  const std::filesystem::path config_path = infra::config_file_path(paths);
  auto config = infra::load_config_file(config_path);
  if (!config) return Unexpected(std::move(config.error()));
  auto credentials = meta_kit::read_show_credentials(paths);
  if (!credentials) return Unexpected(std::move(credentials.error()));
  const infra::ConfigFile working = meta_kit::with_credential_profiles(*config, credentials->file);
  ConfigShowResult result{path_to_display_string(config_path), path_to_display_string(credentials->path), {}};
  for (const auto& [name, profile] : working.profiles) {
    auto stored = infra::apply_stored_credentials(credentials->file, name, infra::CredentialSection::Kelmor,
                                                  credentials->path);
    if (!stored) return Unexpected(std::move(stored.error()));
    auto tokens = infra::read_credentials_profile(credentials->file, name, credentials->path);
    if (!tokens) return Unexpected(std::move(tokens.error()));
    const bool in_file = config->profiles.contains(name);
    const bool has_stored = stored->access_key_id || stored->secret_access_key ||
                            stored->security_token || tokens->access_token || tokens->refresh_token;
    if (!in_file && !has_stored) continue;
    // Each profile is shown as a command run with it would see it: the
    // same layers, the same environment and the same options.
    agent::GlobalArgs as_profile = args;
    as_profile.profile = name;
    auto mode = resolve_kelmor_auth_mode(name, std::nullopt, working);
    if (!mode) return Unexpected(std::move(mode.error()));
    auto effective = effective_kelmor_profile(as_profile, *mode, config_path, working);
    if (!effective) return Unexpected(std::move(effective.error()));
    auto from_file = [](const std::optional<std::string>& value) {
      return SourcedText{value, ValueSource::CredentialsFile};
    };
    if (tokens->access_token) effective->access_token = from_file(tokens->access_token);
    if (tokens->refresh_token) effective->refresh_token = from_file(tokens->refresh_token);
    result.profiles.push_back(redact_effective_profile(std::move(*effective)));
  }
  return result;
}

std::string render_config_show_table(const ConfigShowResult& result) {
  return meta_kit::render_config_show_table(result.config_path, result.credentials_path, result.profiles,
                                            kShowFields);
}

nlohmann::json config_show_data(const ConfigShowResult& result) {
  return meta_kit::config_show_data(result.config_path, result.credentials_path, result.profiles);
}

}  // namespace zib::kelmor::handler
