#include "zib/src/handler/config/config_command.hpp"

#include <filesystem>
#include <map>
#include <ostream>
#include <span>
#include <system_error>

#include "infra/config/config_locations.hpp"
#include "infra/config/config_records.hpp"
#include "infra/config/config_save.hpp"
#include "infra/config/effective_layering.hpp"
#include "infra/config/profile_layering.hpp"
#include "infra/config/profile_resolution.hpp"
#include "infra/config/secret_masking.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "meta_kit/config_actions.hpp"
#include "meta_kit/config_flow.hpp"
#include "meta_kit/config_kit.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "agent/envelope.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/config/config_keys.hpp"
#include "zib/src/registry/command_groups.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using agent::EffectiveProfile;
using agent::SourcedText;
using agent::ValueSource;
using nlohmann::json;
using platform::Unexpected;

// The public endpoint written by `config init` on the object-storage set.
constexpr std::string_view kDefaultEndpoint = "https://zib-cn-beijing.horvanteel.com";

std::string section_word(const agent::RunContext& run) {
  return std::string(infra::config_section_name(infra::config_section_for(run.set)));
}

infra::ConfigPathOptions path_options(const agent::GlobalArgs& args) {
  return {args.config_path, args.credentials_path};
}

template <typename T, typename U>
void fill(std::optional<T>& field, U value) {
  if (!field) field = T(value);
}

void apply_init_defaults(bool object_storage, infra::Profile& profile) {
  if (object_storage) fill(profile.region, "cn-beijing");
  fill(profile.access_key_id, "<YOUR_ACCESS_KEY_ID>");
  fill(profile.secret_access_key, "<YOUR_SECRET_ACCESS_KEY>");
  std::optional<infra::ZibOverride>& slot = object_storage ? profile.jov_zib : profile.zib;
  if (!slot) slot = infra::ZibOverride{};
  infra::ZibOverride& section = *slot;
  if (object_storage) fill(section.endpoint, kDefaultEndpoint);
  fill(section.checkpoint_dir, "~/.zib/checkpoints");
  fill(section.batch_report_dir, "~/.zib/reports");
  fill(section.batch_report_format, "csv");
  fill(section.progress_enabled, true);
  fill(section.max_retry_count, 3u);
  fill(section.request_timeout, 300u);
  fill(section.connect_timeout, 10u);
  fill(section.max_connections, 100u);
}

// The fields of `config show`, in row order: the compatibility set
// lists its discovery settings where the object-storage set lists its
// control endpoint.
constexpr std::string_view kObjectStorageShowFields[] = {
    "region",           "endpoint",        "control_endpoint", "checkpoint_dir",   "batch_report_dir",
    "batch_report_format", "progress_enabled", "max_retry_count", "requesttimeout",  "connecttimeout",
    "maxconnections",   "access_key_id",   "secret_access_key", "security_token"};
constexpr std::string_view kCompatibilityShowFields[] = {
    "region",           "endpoint",        "psm",              "idc",              "cluster",
    "addr_family",      "checkpoint_dir",  "batch_report_dir", "batch_report_format", "progress_enabled",
    "max_retry_count",  "requesttimeout",  "connecttimeout",   "maxconnections",   "access_key_id",
    "secret_access_key", "security_token"};

std::span<const std::string_view> show_fields(const agent::RunContext& run) {
  if (agent::compatibility_set_active(run)) return kCompatibilityShowFields;
  return kObjectStorageShowFields;
}

CliError config_missing_error(const std::filesystem::path& config_path, const agent::RunContext& run) {
  return CliError::config_missing("No config file found at " + config_path.string() + ". Run '" +
                                  registry::public_zib_command("jov-zib config init", agent::example_prefix(run)) +
                                  "' to create one.");
}

// One profile as a command run with it sees it: the runtime's own layers
// (environment, files, options), each value with its source, secrets masked.
platform::Expected<EffectiveProfile, CliError> effective_show_profile(const agent::GlobalArgs& args,
                                                                      const std::string& name) {
  agent::GlobalArgs as_profile = args;
  as_profile.profile = name;
  // A stored secret that cannot be decrypted is left out, so that the rest
  // shows; the listing marks it.
  auto runtime = build_runtime(as_profile, infra::UnreadableSecrets::LeaveOut);
  if (!runtime) return Unexpected(std::move(runtime.error()));
  EffectiveProfile shown = effective_runtime_profile(*runtime, name);
  return infra::redact_profile_secrets(std::move(shown));
}

// Unified mode lists the active profile alone, without stored keys: its
// credentials come from the sign-in, never from the files.
platform::Expected<std::vector<EffectiveProfile>, CliError> resolve_unified_show_profile(
    const agent::GlobalArgs& args, const infra::ConfigFile& config, const std::filesystem::path& config_path) {
  if (config.profiles.empty()) return Unexpected(config_missing_error(config_path, args.run));
  auto effective = effective_show_profile(args, args.profile);
  if (!effective) return Unexpected(std::move(effective.error()));
  return std::vector<EffectiveProfile>{std::move(*effective)};
}

// Whether a profile other than the active one says unified in its jov-zib
// section; an invalid mode there fails the listing.
platform::Expected<bool, CliError> profile_is_unified(const agent::GlobalArgs& args, const std::string& name,
                                                      const infra::ConfigFile& config) {
  if (agent::compatibility_set_active(args.run) || name == args.profile) return false;
  const auto entry = config.profiles.find(name);
  if (entry == config.profiles.end() || !entry->second.jov_zib || !entry->second.jov_zib->auth_mode) return false;
  auto mode = parse_auth_mode(*entry->second.jov_zib->auth_mode, auth_mode_source_label(AuthModeSource::ProfileConfig));
  if (!mode) return Unexpected(std::move(mode.error()));
  return *mode == ZibAuthMode::Unified;
}

// Every profile of either file that belongs to this set, each as a
// command run with it would see it, redacted. A stored secret that cannot be
// decrypted shows as unreadable, with a line in `warnings` on how to store
// it again.
platform::Expected<std::vector<EffectiveProfile>, CliError> collect_show_profiles(
    const agent::GlobalArgs& args, const infra::ConfigFile& config, const std::filesystem::path& config_path,
    const infra::CredentialsFile& credentials, const std::filesystem::path& credentials_path,
    std::vector<std::string>& warnings) {
  const std::vector<std::string> stored_names = infra::credential_profile_names(credentials);
  if (config.profiles.empty() && stored_names.empty()) return Unexpected(config_missing_error(config_path, args.run));
  const bool compat = agent::compatibility_set_active(args.run);
  const infra::CredentialSection space = compat ? infra::CredentialSection::Zib : infra::CredentialSection::JovZib;
  const infra::ConfigFile working = meta_kit::with_credential_profiles(config, credentials);
  std::vector<EffectiveProfile> profiles;
  for (const auto& [name, entry] : working.profiles) {
    auto unified = profile_is_unified(args, name, config);
    if (!unified) return Unexpected(std::move(unified.error()));
    infra::StoredCredentials stored;
    std::vector<infra::UnreadableSecret> unreadable;
    if (!*unified) {
      auto found = infra::apply_stored_credentials(credentials, name, space, credentials_path,
                                                   infra::UnreadableSecrets::LeaveOut);
      if (!found) return Unexpected(std::move(found.error()));
      stored = std::move(*found);
      unreadable = infra::unreadable_stored_secrets(credentials, name, space, credentials_path);
    }
    const bool has_stored =
        stored.access_key_id || stored.secret_access_key || stored.security_token || !unreadable.empty();
    const bool own_section = compat ? entry.zib.has_value() : entry.jov_zib.has_value();
    const bool other_section = compat ? entry.jov_zib.has_value() : entry.zib.has_value();
    if (!config.profiles.contains(name) && !has_stored) continue;
    if (!own_section && !has_stored && other_section) continue;
    auto effective = effective_show_profile(args, name);
    if (!effective) return Unexpected(std::move(effective.error()));
    meta_kit::mark_unreadable_secrets(*effective, stored, unreadable);
    profiles.push_back(std::move(*effective));
    for (const infra::UnreadableSecret& secret : unreadable) {
      warnings.push_back(infra::unreadable_secret_message(secret, space, credentials_path));
    }
  }
  return profiles;
}

// The example host names of the set-command scenarios.
constexpr std::string_view kExampleEndpoint = "https://zib-cn-beijing.horvanteel.com";
constexpr std::string_view kExampleControlEndpoint = "https://zib-control-cn-beijing.horvanteel.com";
constexpr std::string_view kExamplePsm = "zib.storage.gateway";

// The describe record of a subcommand, printed under `label`.
agent::CommandDescription describe_config_subcommand(const agent::RunContext& run,
                                                     const cli::ConfigSubcommand& subcommand, std::string label) {
  agent::CommandDescription description;
  description.command = std::move(label);
  description.layer = agent::CommandLayer::Meta;
  description.risk_level = agent::RiskLevel::Low;
  std::map<std::string, std::string> routes;
  auto route = [&](std::string scenario, std::string_view command) {
    routes.emplace(std::move(scenario), registry::public_zib_command(command, agent::example_prefix(run)));
  };
  if (std::holds_alternative<cli::ConfigInit>(subcommand)) {
    description.supports_dry_run = true;
    description.description = "Initialize ZIB CLI configuration with a template layered profile";
    route("Initialize default profile", "jov-zib config init");
    route("Initialize named profile", "jov-zib config init --profile staging");
  } else if (std::holds_alternative<cli::ConfigShow>(subcommand)) {
    description.supports_pipe = true;
    description.description = "Show the effective configuration (shared + " + section_word(run) +
                              " override) with source section annotations and redacted secrets";
    route("Show as table", "jov-zib config show --output table");
    route("Show as JSON", "jov-zib config show --output json");
  } else {
    description.supports_dry_run = true;
    description.description =
        agent::compatibility_set_active(run)
            ? "Set a configuration value. Bare credential keys write to the active profile's zib credentials; "
              "explicit key formats include staging.endpoint / default.zib.psm"
            : "Set a configuration value. JovZib auth_mode supports aksk or unified; Unified selects the "
              "same-name external profile and uses `jov login`. Bare credential keys write to the active "
              "profile's jov-zib credentials; explicit key formats include staging.endpoint / "
              "default.jov-zib.control_endpoint";
    route("Set shared region", "jov-zib config set region cn-beijing");
    route("Set active profile zib endpoint",
          "jov-zib config set endpoint " + std::string(kExampleEndpoint) + " --profile dev");
    route("Set staging access key", "jov-zib config set staging.access_key_id AKxxx");
    route("Set active surface access key", "jov-zib config set access_key_id AKxxx");
    if (agent::compatibility_set_active(run)) {
      route("Set PSM service", "jov-zib config set psm " + std::string(kExamplePsm));
    } else {
      route("Select Unified authentication", "jov-zib config set auth_mode unified");
      route("Invoke with Unified authentication", "jov-zib --profile default --auth-mode unified ls");
      route("Set control endpoint", "jov-zib config set control_endpoint " + std::string(kExampleControlEndpoint));
    }
  }
  description.scenario_routing = std::move(routes);
  return description;
}

// The profiles of `config show`: in unified mode the active one alone, else
// every profile of either file that belongs to this set.
platform::Expected<meta_kit::ConfigShowListing, CliError> list_show_profiles(const agent::GlobalArgs& args) {
  const infra::ConfigPathOptions paths = path_options(args);
  const std::filesystem::path config_path = infra::config_file_path(paths);
  auto config = infra::load_config_file(config_path);
  if (!config) return Unexpected(std::move(config.error()));
  bool unified = false;
  if (!agent::compatibility_set_active(args.run)) {
    auto mode = resolve_auth_mode(args, *config);
    if (!mode) return Unexpected(std::move(mode.error()));
    unified = mode->mode == ZibAuthMode::Unified;
  }
  std::filesystem::path credentials_path = infra::credentials_file_path(paths);
  std::vector<std::string> warnings;
  platform::Expected<std::vector<EffectiveProfile>, CliError> listed = std::vector<EffectiveProfile>{};
  if (unified) {
    listed = resolve_unified_show_profile(args, *config, config_path);
  } else {
    auto credentials = meta_kit::read_show_credentials(paths);
    if (!credentials) return Unexpected(std::move(credentials.error()));
    credentials_path = credentials->path;
    listed = collect_show_profiles(args, *config, config_path, credentials->file, credentials_path, warnings);
  }
  if (!listed) return Unexpected(std::move(listed.error()));
  return meta_kit::ConfigShowListing{config_path.string(), credentials_path.string(), std::move(*listed),
                                     std::move(warnings)};
}

meta_kit::ConfigInitRules zib_init_rules(const agent::RunContext& run) {
  const bool object_storage = !agent::compatibility_set_active(run);
  const std::string section = section_word(run);
  meta_kit::ConfigInitRules init;
  init.fill_defaults = [object_storage](infra::Profile& profile) { apply_init_defaults(object_storage, profile); };
  init.file_verb = "CREATE";
  init.profile_steps = [object_storage](const std::string& p) -> std::vector<std::string> {
    if (!object_storage) {
      return {"WRITE [" + p + "] with AK/SK placeholders; network settings omitted", "CREATE [" + p + ".zib] section"};
    }
    return {"WRITE [" + p + "] with default region + AK/SK placeholders",
            "WRITE [" + p + ".jov-zib] section with default endpoint",
            "DERIVE [" + p + ".jov-zib].control_endpoint from endpoint unless explicitly configured"};
  };
  init.key_step_suffix = " default";
  init.presence = meta_kit::ConfigFilePresence::Target;
  init.confirm_command = [prefix = agent::example_prefix(run)](const std::string& p) {
    std::string confirm = registry::public_zib_command("jov-zib config init", prefix);
    if (p != "default") confirm += " --profile " + p;
    return confirm;
  };
  const std::string set_hint = set_command(run, "config set <KEY> <VALUE>");
  const std::string show_hint = set_command(run, "config show");
  init.complete_record = [section, set_hint, show_hint](json& record, const meta_kit::ConfigInitDone& done) {
    const std::string& p = done.profile;
    const std::string path = done.config_path.string();
    record["created"] = done.created;
    record["layout"] = {{"shared_section", "[" + p + "]"},
                        {"binary_overrides", json::array({"[" + p + "." + section + "]", "[" + p + ".zibvector]",
                                                          "[" + p + ".zibtable]", "[" + p + ".kelmor]"})}};
    record["message"] = "Config file written to " + path + ". Edit it or run '" + set_hint +
                        "' to fill in credentials, then verify with '" + show_hint + "'.";
  };
  return init;
}

meta_kit::ConfigSetRules zib_set_rules() {
  meta_kit::ConfigSetRules set;
  set.key_path = [](const agent::GlobalArgs& args, std::string_view key) {
    return normalize_config_key_path(key, args.profile, infra::config_section_for(args.run.set));
  };
  set.is_credential = is_secret_key_path;
  set.plan_masked_value = "***REDACTED***";
  set.plan_credential_warning = "Secret values are encrypted with AES-256-GCM and stored as ENC:... on disk";
  set.confirm_command = [](const agent::GlobalArgs& args, std::string_view key, std::string_view shown) {
    std::string confirm =
        registry::public_zib_command("jov-zib config set", agent::example_prefix(args.run)) + " " +
        std::string(key) + " " + std::string(shown);
    if (key.find('.') == std::string_view::npos && args.profile != "default") confirm += " --profile " + args.profile;
    return confirm;
  };
  set.saved_credential_value = "ENC:****";
  set.config_message = [](std::string_view, const meta_kit::SavedSetting& saved, std::string_view shown) {
    return "Set " + saved.section + "." + saved.field + " = '" + std::string(shown) + "'";
  };
  return set;
}

// The object-storage set's config, or the compatibility set's.
meta_kit::ConfigFlowSet zib_config_flow(const agent::RunContext& run) {
  const std::string section = section_word(run);
  meta_kit::ConfigFlowSet flow;
  flow.command = set_command(run, "config");
  flow.section = section;
  flow.risk = "low";
  flow.missing_subcommand = requires_subcommand_message(flow.command);
  flow.describe_subcommand = [run](const cli::ConfigSubcommand& subcommand, const std::string& label) {
    return agent::to_json(describe_config_subcommand(run, subcommand, label));
  };
  flow.init = zib_init_rules(run);
  flow.set = zib_set_rules();
  flow.show.list_profiles = list_show_profiles;
  const std::span<const std::string_view> fields = show_fields(run);
  flow.show.table_fields.assign(fields.begin(), fields.end());
  flow.show.plan_steps = {"READ config file and resolve effective profile (shared + " + section + " override)",
                          "Display with source section annotations; secrets redacted"};
  flow.show.confirm_command = registry::public_zib_command("jov-zib config show", agent::example_prefix(run));
  return flow;
}

}  // namespace

platform::Expected<int, CliError> handle_zib_config_command(const agent::GlobalArgs& args,
                                                            const cli::ConfigCommand& command,
                                                            const OutputTarget& target, std::istream& in) {
  auto reply = meta_kit::run_config_command(args, command.subcommand, zib_config_flow(args.run), in);
  if (!reply) return Unexpected(std::move(reply.error()));
  std::ostream& errors = agent::error_stream(args.run);
  for (const std::string& warning : reply->warnings) errors << "warning: " << warning << '\n';
  if (reply->table) {
    target.out << *reply->table;
    return 0;
  }
  auto printed = output_result(args, agent::Envelope::success(std::move(reply->label), std::move(reply->record)), target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

}  // namespace zib::jovzib::handler
