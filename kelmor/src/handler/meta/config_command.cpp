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
#include "kelmor/src/handler/meta/catalog.hpp"
#include "kelmor/src/handler/meta/path_probe.hpp"
#include "handler_common/config_value_input.hpp"
#include "handler_common/shell_words.hpp"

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
constexpr std::string_view kInitKeys[] = {"checkpoint_dir", "batch_report_dir", "batch_report_format",
                                          "progress_enabled", "max_retry_count", "requesttimeout",
                                          "connecttimeout", "maxconnections"};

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

infra::KelmorOverride& kelmor_section_or_default(infra::Profile& profile) {
  if (!profile.kelmor) profile.kelmor.emplace();
  return *profile.kelmor;
}

void apply_init_defaults(infra::KelmorOverride& section) {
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

template <typename T>
std::string value_text(const agent::SourcedValue<T>& value) {
  if (!value.value) return "-";
  if constexpr (std::is_same_v<T, bool>) {
    return *value.value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return *value.value;
  } else {
    return std::to_string(*value.value);
  }
}

}  // namespace

nlohmann::json describe_kelmor_config_group() {
  return {{"command", "jov-kelmor config"},
          {"description", "Configuration management"},
          {"kind", "command_group"},
          {"layer", "meta"},
          {"subcommands",
           {{{"description", "Initialize configuration"}, {"name", "init"}, {"risk_level", kelmor_command_risk(kConfigCommand)}},
            {{"description", "Show effective configuration"}, {"name", "show"}, {"risk_level", kelmor_command_risk(kConfigCommand)}},
            {{"description", "Set configuration value"}, {"name", "set"}, {"risk_level", kelmor_command_risk(kConfigCommand)}}}},
          {"supports_describe", true},
          {"supports_help", true}};
}

platform::Expected<std::string, CliError> resolve_init_profile_name(
    const std::optional<std::string>& init_profile, const agent::GlobalArgs& args) {
  std::string name = init_profile.value_or(args.profile);
  if (name.empty()) return Unexpected(empty_profile());
  return name;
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

platform::Expected<CredentialNamespace, CliError> credential_namespace_of(
    const std::vector<std::string>& segments) {
  if (segments.size() == 2) {
    return CredentialNamespace{infra::CredentialSection::ProfileLevel, "[" + segments[0] + "]"};
  }
  if (segments.size() != 3) return Unexpected(CliError::validation("invalid credential key path"));
  auto section = infra::parse_config_section_name(segments[1]);
  const std::string& profile = segments[0];
  if (section == infra::ConfigSection::Zib) {
    return CredentialNamespace{infra::CredentialSection::Zib, "[" + profile + ".zib]"};
  }
  if (section == infra::ConfigSection::JovZib) {
    return CredentialNamespace{infra::CredentialSection::JovZib, "[" + profile + ".jov-zib]"};
  }
  if (section == infra::ConfigSection::Kelmor) {
    return CredentialNamespace{infra::CredentialSection::Kelmor, "[" + profile + ".kelmor]"};
  }
  return Unexpected(CliError::validation("unsupported credential namespace '" + segments[1] + "'"));
}

EffectiveProfile redact_effective_profile(EffectiveProfile profile) {
  profile = infra::redact_profile_secrets(std::move(profile));
  if (profile.access_token) mask_text(*profile.access_token);
  if (profile.refresh_token) mask_text(*profile.refresh_token);
  return profile;
}

std::vector<std::vector<std::string>> effective_config_rows(const EffectiveProfile& profile) {
  std::vector<std::vector<std::string>> rows;
  auto push = [&](std::string_view field, std::string value, ValueSource source) {
    rows.push_back({profile.profile_name, std::string(field), std::move(value),
                    infra::describe_value_source(source, profile.profile_name, profile.binary)});
  };
  auto push_value = [&](std::string_view field, const auto& value) {
    push(field, value_text(value), value.source);
  };
  auto push_optional = [&](std::string_view field, const std::optional<SourcedText>& value) {
    if (value) push_value(field, *value);
  };
  push_optional("auth_mode", profile.auth_mode);
  push_optional("auth_endpoint", profile.auth_endpoint);
  push_value("region", profile.region);
  push_value("endpoint", profile.endpoint);
  push_value("checkpoint_dir", profile.checkpoint_dir);
  push_value("batch_report_dir", profile.batch_report_dir);
  push_value("batch_report_format", profile.batch_report_format);
  push_value("progress_enabled", profile.progress_enabled);
  push_value("max_retry_count", profile.max_retry_count);
  push_value("requesttimeout", profile.requesttimeout);
  push_value("connecttimeout", profile.connecttimeout);
  push_value("maxconnections", profile.maxconnections);
  push_value("access_key_id", profile.access_key_id);
  push_value("secret_access_key", profile.secret_access_key);
  push_value("security_token", profile.security_token);
  push_optional("access_token", profile.access_token);
  push_optional("refresh_token", profile.refresh_token);
  push_optional("account_id", profile.account_id);
  push_optional("default_instance", profile.default_instance);
  push_optional("default_space", profile.default_space);
  return rows;
}

platform::Expected<agent::DryRunResult, CliError> plan_kelmor_config_command(
    const agent::GlobalArgs& args, const cli::ConfigAction& action) {
  if (const auto* init = std::get_if<cli::ConfigInit>(&action)) {
    auto profile = resolve_init_profile_name(init->profile, args);
    if (!profile) return Unexpected(std::move(profile.error()));
    const std::string config_path = path_to_display_string(infra::config_file_path(path_options(args)));
    agent::DryRunResult plan = base_plan("config init");
    plan.plan.push_back("CREATE or UPDATE template config file at '" + config_path + "'");
    plan.plan.push_back("ENSURE [" + *profile + ".kelmor] section exists");
    for (std::string_view key : kInitKeys) {
      plan.plan.push_back("WRITE [" + *profile + ".kelmor]." + std::string(key) + " default if missing");
    }
    if (has_entry(infra::config_file_path(path_options(args)))) {
      plan.warnings.push_back("Config file already exists at '" + config_path +
                              "'; existing profiles are preserved");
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
    auto space = credential_namespace_of(*segments);
    if (!space) return Unexpected(std::move(space.error()));
    const std::string credentials_path =
        path_to_display_string(infra::credentials_file_path(path_options(args)));
    plan.plan.push_back("SET " + space->label + "." + segments->back() + " in '" + credentials_path +
                        "' = '" + shown + "'");
    plan.warnings.push_back("Sensitive value redacted in dry-run output");
  } else if (segments->size() == 2) {
    plan.plan.push_back("SET [" + (*segments)[0] + "]." + (*segments)[1] + " = '" + shown + "'");
  } else {
    plan.plan.push_back("SET [" + (*segments)[0] + "." + (*segments)[1] + "]." + (*segments)[2] +
                        " = '" + shown + "'");
  }
  plan.confirm_command = shell_quote_words(
      {"jov-kelmor-cli", "--profile", args.profile, "config", "set", set.key, shown});
  return plan;
}

platform::Expected<nlohmann::json, CliError> run_kelmor_config_init(const agent::GlobalArgs& args,
                                                                    const cli::ConfigInit& init) {
  auto profile = resolve_init_profile_name(init.profile, args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const std::filesystem::path config_path = infra::config_file_path(path_options(args));
  auto saved = infra::update_config_file(config_path, [&](infra::ConfigFile& config) -> infra::VoidResult {
    apply_init_defaults(kelmor_section_or_default(infra::get_or_insert_profile(config, *profile)));
    return {};
  });
  if (!saved) return Unexpected(std::move(saved.error()));
  return nlohmann::json{{"config_path", path_to_display_string(config_path)},
                        {"message", "Profile '" + *profile + "' initialized with Kelmor defaults"},
                        {"profile", *profile},
                        {"status", "initialized"}};
}

namespace {

platform::Expected<nlohmann::json, CliError> set_kelmor_credential_value(
    const agent::GlobalArgs& args, std::string_view key, const handler_common::ConfigSetValue& value) {
  auto segments = resolve_config_key_path(args, key);
  if (!segments) return Unexpected(std::move(segments.error()));
  auto space = credential_namespace_of(*segments);
  if (!space) return Unexpected(std::move(space.error()));
  const std::filesystem::path credentials_path = infra::credentials_file_path(path_options(args));
  const std::string field = segments->back();
  auto saved = infra::update_credentials_file(credentials_path, [&](infra::CredentialsFile& file) {
    return infra::set_credentials_profile_value(file, segments->front(), space->section, field,
                                                value.value);
  });
  if (!saved) return Unexpected(value.hide_in(std::move(saved.error())));
  return nlohmann::json{
      {"config_path", path_to_display_string(infra::config_file_path(path_options(args)))},
      {"credentials_path", path_to_display_string(credentials_path)},
      {"encrypted", true},
      {"field", field},
      {"key", key},
      {"message", "Saved " + field + " to credentials"},
      {"section", space->label},
      {"status", "saved"},
      {"value", "****"}};
}

}  // namespace

platform::Expected<nlohmann::json, CliError> run_kelmor_config_set(const agent::GlobalArgs& args,
                                                                   const cli::ConfigSet& set,
                                                                   std::istream& in) {
  auto value = handler_common::read_config_set_value(set.value, in);
  if (!value) return Unexpected(std::move(value.error()));
  if (is_credential_key(set.key)) return set_kelmor_credential_value(args, set.key, *value);
  const std::filesystem::path config_path = infra::config_file_path(path_options(args));
  auto segments = resolve_config_key_path(args, set.key);
  if (!segments) return Unexpected(std::move(segments.error()));
  // Load, change and save under the file's lock, so concurrent writers
  // never drop each other's settings.
  auto saved = infra::update_config_file(config_path, [&](infra::ConfigFile& config) {
    return infra::set_config_value(config, *segments, value->value);
  });
  if (!saved) return Unexpected(value->hide_in(std::move(saved.error())));
  std::string section = segments->size() == 2 ? "[" + (*segments)[0] + "]"
                                              : "[" + (*segments)[0] + "." + (*segments)[1] + "]";
  return nlohmann::json{{"config_path", path_to_display_string(config_path)},
                        {"encrypted", false},
                        {"field", segments->back()},
                        {"key", set.key},
                        {"message", "Saved " + set.key + " to config"},
                        {"section", std::move(section)},
                        {"status", "saved"},
                        {"value", value->shown()}};
}

platform::Expected<ConfigShowResult, CliError> collect_kelmor_config_show(const agent::GlobalArgs& args) {
  const infra::ConfigPathOptions paths = path_options(args);
  const std::filesystem::path config_path = infra::config_file_path(paths);
  auto config = infra::load_config_file(config_path);
  if (!config) return Unexpected(std::move(config.error()));
  auto credentials_path = infra::resolve_credentials_file(paths);
  if (!credentials_path) return Unexpected(std::move(credentials_path.error()));
  auto credentials = infra::read_credentials_file(*credentials_path);
  if (!credentials) return Unexpected(std::move(credentials.error()));

  infra::ConfigFile working = *config;
  for (const std::string& name : infra::credential_profile_names(*credentials)) {
    infra::get_or_insert_profile(working, name);
  }
  ConfigShowResult result{path_to_display_string(config_path),
                          path_to_display_string(*credentials_path), {}};
  for (const auto& [name, profile] : working.profiles) {
    auto stored = infra::apply_stored_credentials(*credentials, name, infra::CredentialSection::Kelmor,
                                                  *credentials_path);
    if (!stored) return Unexpected(std::move(stored.error()));
    auto tokens = infra::read_credentials_profile(*credentials, name, *credentials_path);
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
  std::vector<std::vector<std::string>> rows;
  for (const EffectiveProfile& profile : result.profiles) {
    for (auto& line : effective_config_rows(profile)) rows.push_back(std::move(line));
  }
  return "Config file: " + result.config_path + "\nCredentials file: " + result.credentials_path +
         "\n\n" + agent::render_table({"PROFILE", "FIELD", "VALUE", "SOURCE"}, rows) + "\n";
}

nlohmann::json config_show_data(const ConfigShowResult& result) {
  nlohmann::json profiles = nlohmann::json::array();
  for (const EffectiveProfile& profile : result.profiles) profiles.push_back(agent::to_json(profile));
  return {{"config_path", result.config_path},
          {"credentials_path", result.credentials_path},
          {"profiles", std::move(profiles)}};
}

}  // namespace zib::kelmor::handler
