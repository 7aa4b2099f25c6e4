/*
 * Supplies the drive's half of the config command: a set of texts, defaults and callbacks that the
 * shared flow uses for init, set and show. For set, one callback turns the key into a path and
 * another tells whether it is a credential. For show, the collector loads both files, rebuilds the
 * effective profile of each name, redacts it and returns the rows that the render functions print.
 * No state is kept between calls; the collector reads the files anew each time.
 */
#include "kelmor/src/handler/meta/config_command.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "infra/config/config_locations.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "infra/config/profile_resolution.hpp"
#include "infra/config/secret_masking.hpp"
#include "infra/config/config_records.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/handler/run_setup/auth_mode.hpp"
#include "kelmor/src/handler/run_setup/profile.hpp"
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

// Compared with the last segment of a key, so the names carry no profile or section prefix.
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

// "prod.kelmor.region" gives "region", a key without a dot comes back whole, and "prod." gives an
// empty string.
std::string last_segment(std::string_view key) {
  std::size_t dot = key.rfind('.');
  return std::string(dot == std::string_view::npos ? key : key.substr(dot + 1));
}

// Fills gaps only: a checkpoint_dir set earlier survives another init. The section is created
// first because the reference below needs an existing object.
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

constexpr std::string_view kConfigCommand = "jov-kelmor config";

// An unset value stays unset, so the listing does not suggest a token where there is none.
void mask_text(SourcedText& value) {
  if (value.value) value.value = "****";
}

// The effective profile prepared for display: credentials masked and
// tokens "****"; every value keeps its source.
EffectiveProfile redact_effective_profile(EffectiveProfile profile) {
  // The shared redaction runs first and the tokens are then overwritten whole, so no part of a
  // token remains, whatever the first step did with it.
  profile = infra::redact_profile_secrets(std::move(profile));
  if (profile.access_token) mask_text(*profile.access_token);
  if (profile.refresh_token) mask_text(*profile.refresh_token);
  return profile;
}

// The lambdas capture nothing, so the returned rules can outlive this call; the profile name
// arrives as an argument. For profile "dev" the plan step reads "ENSURE [dev.kelmor] section
// exists".
meta_kit::ConfigInitRules kelmor_init_rules() {
  meta_kit::ConfigInitRules init;
  init.fill_defaults = apply_init_defaults;
  init.file_verb = "CREATE or UPDATE";
  init.profile_steps = [](const std::string& profile) {
    return std::vector<std::string>{"ENSURE [" + profile + ".kelmor] section exists"};
  };
  init.key_step_suffix = " default if missing";
  init.presence = meta_kit::ConfigFilePresence::AnyEntry;
  init.confirm_command = [](const std::string& profile) {
    return shell_quote_words({"jov-kelmor-cli", "config", "init", "--profile", profile});
  };
  init.complete_record = [](nlohmann::json& record, const meta_kit::ConfigInitDone& done) {
    record["message"] = "Profile '" + done.profile + "' initialized with Kelmor defaults";
    record["status"] = "initialized";
  };
  return init;
}

// Both key callbacks accept a bare or a dotted key, so the key needs no normalizing before they
// are called. Plan and saved record use the same "****" for a credential, so both show the same
// placeholder.
meta_kit::ConfigSetRules kelmor_set_rules() {
  meta_kit::ConfigSetRules set;
  set.key_path = resolve_config_key_path;
  set.is_credential = is_credential_key;
  set.reads_value_first = true;
  set.plan_masked_value = "****";
  set.plan_credential_warning = "Sensitive value redacted in dry-run output";
  set.plan_checks_every_key = true;
  // The profile comes from the global arguments and so stands before "config", unlike in the init
  // command. Profile "dev", key "region" and shown value "r1" give: jov-kelmor-cli --profile dev
  // config set region r1.
  set.confirm_command = [](const agent::GlobalArgs& args, std::string_view key, std::string_view shown) {
    return shell_quote_words({"jov-kelmor-cli", "--profile", args.profile, "config", "set", std::string(key),
                              std::string(shown)});
  };
  set.saved_credential_value = "****";
  // The other two arguments stay unnamed and unused, so the message cannot repeat what they carry.
  set.config_message = [](std::string_view key, const meta_kit::SavedSetting&, std::string_view) {
    return "Saved " + std::string(key) + " to config";
  };
  set.names_key_and_status = true;
  return set;
}

}  // namespace

meta_kit::ConfigFlowSet kelmor_config_flow() {
  meta_kit::ConfigFlowSet flow;
  flow.command = std::string(kConfigCommand);
  flow.section = "kelmor";
  // init, show and set touch nothing but the local configuration files: the
  // catalog rates the group low, and its plans and describe say so too.
  flow.risk = std::string(kelmor_command_risk(kConfigCommand));
  flow.missing_subcommand = "`jov-kelmor config` requires a subcommand; use `jov-kelmor config --help`";
  flow.init = kelmor_init_rules();
  flow.set = kelmor_set_rules();
  flow.show.list_profiles = collect_kelmor_config_show;
  // Copied from the same list that render_config_show_table passes on, so a field added to
  // kShowFields reaches both.
  flow.show.table_fields.assign(std::begin(kShowFields), std::end(kShowFields));
  flow.show.plan_steps = {"READ config file and render redacted effective profiles"};
  return flow;
}

// The profile is checked first, even for a dotted key that does not use it. With profile "dev",
// "region" becomes dev, kelmor, region, while "prod.kelmor.region" is split as it stands and names
// prod instead. Empty segments are kept: "a..b" gives "a", an empty segment and "b".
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

// The match is exact and case-sensitive; "dev.kelmor.secret_access_key" and plain
// "secret_access_key" are treated alike.
bool is_credential_key(std::string_view key) {
  const std::string last = last_segment(key);
  return std::find(std::begin(kCredentialKeys), std::end(kCredentialKeys), last) !=
         std::end(kCredentialKeys);
}

// An error from a load or from resolving one profile ends the whole listing, with no partial
// result. Secrets that cannot be decrypted are the exception: kLeaveOut skips them, and they come
// back as markers and warnings.
platform::Expected<ConfigShowResult, CliError> collect_kelmor_config_show(const agent::GlobalArgs& args) {
  const infra::ConfigPathOptions paths = path_options(args);
  const std::filesystem::path config_path = infra::config_file_path(paths);
  auto config = infra::load_config_file(config_path);
  if (!config) return Unexpected(std::move(config.error()));
  auto credentials = meta_kit::read_show_credentials(paths);
  if (!credentials) return Unexpected(std::move(credentials.error()));
  // Adds the profiles known just from the credentials file, so that the loop and the resolvers
  // below see them too. The config as loaded is still needed for the in_file test.
  const infra::ConfigFile working = meta_kit::with_credential_profiles(*config, credentials->file);
  ConfigShowResult result{config_path.string(), credentials->path.string(), {}, {}};
  constexpr auto kReader = infra::CredentialSection::Kelmor;
  constexpr auto kLeaveOut = infra::UnreadableSecrets::LeaveOut;
  for (const auto& [name, profile] : working.profiles) {
    // A secret that cannot be decrypted is shown as such; the rest still is.
    auto stored = infra::apply_stored_credentials(credentials->file, name, kReader, credentials->path, kLeaveOut);
    if (!stored) return Unexpected(std::move(stored.error()));
    auto tokens = infra::read_credentials_profile(credentials->file, name, credentials->path, kLeaveOut);
    if (!tokens) return Unexpected(std::move(tokens.error()));
    // The two reads above leave out what cannot be decrypted, so the affected secrets have to be
    // collected by a call of their own.
    const std::vector<infra::UnreadableSecret> unreadable =
        infra::unreadable_stored_secrets(credentials->file, name, kReader, credentials->path);
    const bool in_file = config->profiles.contains(name);
    const bool has_stored = stored->access_key_id || stored->secret_access_key || stored->security_token ||
                            tokens->access_token || tokens->refresh_token || !unreadable.empty();
    // Drops a name that is absent from the config file and has nothing stored for this drive. An
    // unreadable secret counts as stored, so such a profile is still listed together with its
    // warning.
    if (!in_file && !has_stored) continue;
    // Each profile is shown as a command run with it would see it: the
    // same layers, the same environment and the same options.
    agent::GlobalArgs as_profile = args;
    as_profile.profile = name;
    // No requested mode is passed, so the mode follows from the profile and the working set.
    auto mode = resolve_kelmor_auth_mode(name, std::nullopt, working);
    if (!mode) return Unexpected(std::move(mode.error()));
    auto effective = effective_kelmor_profile(as_profile, *mode, config_path, working, kLeaveOut);
    if (!effective) return Unexpected(std::move(effective.error()));
    auto from_file = [](const std::optional<std::string>& value) {
      return SourcedText{value, ValueSource::CredentialsFile};
    };
    // A token from the credentials file replaces whatever the effective profile held and brings
    // its own source along; without one, the earlier value stays.
    if (tokens->access_token) effective->access_token = from_file(tokens->access_token);
    if (tokens->refresh_token) effective->refresh_token = from_file(tokens->refresh_token);
    EffectiveProfile shown = redact_effective_profile(std::move(*effective));
    // Marked after redaction, so that nothing masks the marker afterwards.
    meta_kit::mark_unreadable_secrets(shown, *stored, unreadable);
    result.profiles.push_back(std::move(shown));
    for (const infra::UnreadableSecret& secret : unreadable) {
      result.warnings.push_back(infra::unreadable_secret_message(secret, kReader, credentials->path));
    }
  }
  return result;
}

std::string render_config_show_table(const ConfigShowResult& result) {
  return meta_kit::render_config_show_table(result.config_path, result.credentials_path, result.profiles,
                                            kShowFields);
}

// The warnings go into neither rendering; a caller that wants them shown takes them from the
// result.
nlohmann::json config_show_data(const ConfigShowResult& result) {
  return meta_kit::config_show_data(result.config_path, result.credentials_path, result.profiles);
}

}  // namespace zib::kelmor::handler
