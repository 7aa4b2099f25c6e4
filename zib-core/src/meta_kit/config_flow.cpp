/*
 * Runs a config command from the rules a set supplies: each subcommand can be described, planned
 * or carried out. run_config_command picks the route and wraps the outcome in a ConfigReply; plans
 * and real runs share the same path options, key rules and profile naming, so that a plan speaks
 * of the files and names a run would use. Errors end a route at once and are passed up. Values are
 * masked before they enter a plan or a record, not when it is printed.
 */
#include "meta_kit/config_flow.hpp"

#include <system_error>
#include <utility>
#include <variant>

#include "agent/output_format.hpp"
#include "handler_common/config_value_input.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/config_set.hpp"
#include "infra/config/secret_masking.hpp"

namespace zib::meta_kit {
namespace {

using agent::CliError;
using platform::Unexpected;

// Both the plans and the runs take their paths from here, which keeps the file named in a plan the
// one a run writes.
infra::ConfigPathOptions flow_path_options(const agent::GlobalArgs& args) {
  return infra::ConfigPathOptions{args.config_path, args.credentials_path};
}

bool config_file_present(const std::filesystem::path& path, ConfigFilePresence presence) {
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing, so an unreadable
  // path merely drops the warning.
  if (presence == ConfigFilePresence::Target) return std::filesystem::exists(path, error);
  // symlink_status looks at the link itself, so a link to nowhere still counts. The error is
  // tested second because the call on the left fills it in; a failed lookup counts as absent.
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::none && !error;
}

// Leaves the steps, the warnings and the confirm command for the caller to fill.
agent::DryRunResult config_base_plan(std::string action, const ConfigFlowSet& set) {
  agent::DryRunResult plan;
  plan.action = std::move(action);
  plan.impact.risk_level = set.risk;
  plan.impact.estimated_duration = "< 1s";
  return plan;
}

ConfigResult<agent::DryRunResult> plan_config_init(const agent::GlobalArgs& args, const agent::ConfigInit& init,
                                                   const ConfigFlowSet& set) {
  auto profile = init_profile_name(init.profile, args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const std::string& p = *profile;
  const std::filesystem::path path = infra::config_file_path(flow_path_options(args));
  agent::DryRunResult plan = config_base_plan("config init", set);
  plan.plan.push_back(set.init.file_verb + " template config file at '" + path.string() + "'");
  for (std::string& step : set.init.profile_steps(p)) plan.plan.push_back(std::move(step));
  for (std::string_view key : kInitSettingKeys) {
    // With p "dev" and section "zib" the step starts "WRITE [dev.zib].", followed by the key and
    // the set's suffix.
    plan.plan.push_back("WRITE [" + p + "." + set.section + "]." + std::string(key) + set.init.key_step_suffix);
  }
  // An existing file only adds a warning; the plan still succeeds, as init keeps the profiles
  // already there.
  if (config_file_present(path, set.init.presence)) plan.warnings.push_back(config_file_exists_warning(path));
  plan.confirm_command = set.init.confirm_command(p);
  return plan;
}

agent::DryRunResult plan_config_show(const ConfigFlowSet& set) {
  agent::DryRunResult plan = config_base_plan("config show", set);
  plan.plan = set.show.plan_steps;
  plan.confirm_command = set.show.confirm_command;
  return plan;
}

// Works on the value as typed and has no input stream, so planning never consumes standard input.
ConfigResult<agent::DryRunResult> plan_config_set(const agent::GlobalArgs& args, const agent::ConfigSet& action,
                                                  const ConfigFlowSet& set) {
  auto path = set.set.key_path(args, action.key);
  if (!path) return Unexpected(std::move(path.error()));
  const bool credential = set.set.is_credential(action.key);
  if (set.set.plan_checks_every_key || !credential) {
    // The value is tried on an empty configuration that is then dropped: a bad key path or value
    // fails the plan with no file read or written. A credential skips this unless the set asks for
    // every key to be checked.
    infra::ConfigFile scratch;
    if (auto checked = infra::set_config_value(scratch, *path, action.value); !checked) {
      return Unexpected(std::move(checked.error()));
    }
  }
  // Decided once for both the plan step and the confirm command, so a credential appears as the
  // set's mask in the two of them.
  const std::string shown =
      credential ? set.set.plan_masked_value : infra::shown_setting_value(path->back(), action.value);
  agent::DryRunResult plan = config_base_plan("config set", set);
  if (credential) {
    auto target = credential_target(*path);
    if (!target) return Unexpected(std::move(target.error()));
    plan.plan.push_back(credential_set_plan_step(
        *target, path->back(), infra::credentials_file_path(flow_path_options(args)), shown));
    plan.warnings.push_back(set.set.plan_credential_warning);
  } else {
    plan.plan.push_back(config_set_plan_step(*path, shown));
  }
  plan.confirm_command = set.set.confirm_command(args, action.key, shown);
  return plan;
}

ConfigResult<ConfigReply> run_config_show(const agent::GlobalArgs& args, const ConfigFlowSet& set) {
  auto listing = set.show.list_profiles(args);
  if (!listing) return Unexpected(std::move(listing.error()));
  // Masking comes before the choice of format, so the table and the record are both built from
  // masked endpoints.
  for (agent::EffectiveProfile& profile : listing->profiles) {
    profile = infra::mask_endpoint_passwords(std::move(profile));
  }
  // Only the warnings are moved out of the listing; its paths and profiles are still read below.
  // In table form the record stays null.
  ConfigReply reply{set.command + " show", nlohmann::json(), std::nullopt, std::move(listing->warnings)};
  if (agent::effective_output_format(args.output) == agent::OutputFormat::Table) {
    reply.table = render_config_show_table(listing->config_path, listing->credentials_path, listing->profiles,
                                           set.show.table_fields);
  } else {
    reply.record = config_show_data(listing->config_path, listing->credentials_path, listing->profiles);
  }
  return reply;
}

// "<command> init", "<command> show" or "<command> set".
std::string config_action_label(const ConfigFlowSet& set, const agent::ConfigAction& action) {
  return set.command + " " + std::string(agent::config_action_word(action));
}

}  // namespace

ConfigResult<ConfigReply> run_config_command(const agent::GlobalArgs& args,
                                             const std::optional<agent::ConfigAction>& action,
                                             const ConfigFlowSet& set, std::istream& in) {
  if (args.describe) {
    // Describing comes before the check for a missing subcommand, so a bare config with --describe
    // gets the group's record, not an error.
    if (!action || !set.describe_subcommand) {
      // Each subcommand touches only the local configuration files.
      return ConfigReply{set.command, describe_config_group(set.command, "low"), std::nullopt, {}};
    }
    // The label is lent to the callback first and moved into the reply afterwards; the other order
    // would hand the callback an emptied string.
    std::string label = config_action_label(set, *action);
    nlohmann::json record = set.describe_subcommand(*action, label);
    return ConfigReply{std::move(label), std::move(record), std::nullopt, {}};
  }
  if (!action) return Unexpected(CliError::validation(set.missing_subcommand));
  std::string label = config_action_label(set, *action);
  // Returns before any run function is reached, so nothing is written and `in` is not read.
  if (args.dry_run) {
    auto plan = plan_config_action(args, *action, set);
    if (!plan) return Unexpected(std::move(plan.error()));
    return ConfigReply{std::move(label), agent::to_json(*plan), std::nullopt, {}};
  }
  // Show builds its whole reply itself because it may answer with a table and warnings; init and
  // set return just a record, wrapped below.
  if (std::holds_alternative<agent::ConfigShow>(*action)) return run_config_show(args, set);
  // Whatever is neither show nor init is taken as set: a further alternative in the variant would
  // make std::get throw here, and likewise in plan_config_action.
  auto record = std::holds_alternative<agent::ConfigInit>(*action)
                    ? run_config_init(args, std::get<agent::ConfigInit>(*action), set)
                    : run_config_set(args, std::get<agent::ConfigSet>(*action), set, in);
  if (!record) return Unexpected(std::move(record.error()));
  return ConfigReply{std::move(label), std::move(*record), std::nullopt, {}};
}

ConfigResult<agent::DryRunResult> plan_config_action(const agent::GlobalArgs& args,
                                                     const agent::ConfigAction& action, const ConfigFlowSet& set) {
  if (const auto* init = std::get_if<agent::ConfigInit>(&action)) return plan_config_init(args, *init, set);
  if (std::holds_alternative<agent::ConfigShow>(action)) return plan_config_show(set);
  return plan_config_set(args, std::get<agent::ConfigSet>(action), set);
}

ConfigResult<nlohmann::json> run_config_init(const agent::GlobalArgs& args, const agent::ConfigInit& init,
                                             const ConfigFlowSet& set) {
  auto profile = init_profile_name(init.profile, args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const std::filesystem::path path = infra::config_file_path(flow_path_options(args));
  auto created = write_init_profile(path, *profile, set.init.fill_defaults);
  if (!created) return Unexpected(std::move(created.error()));
  nlohmann::json record = {{"config_path", path.string()}, {"profile", *profile}};
  // Runs only after a successful write, and receives whether the profile was new, which the base
  // record does not hold.
  set.init.complete_record(record, ConfigInitDone{*profile, path, *created});
  return record;
}

ConfigResult<nlohmann::json> run_config_set(const agent::GlobalArgs& args, const agent::ConfigSet& action,
                                            const ConfigFlowSet& set, std::istream& in) {
  // Empty means not read yet. The value is read exactly once, before or after the key check, since
  // standard input could not be read a second time.
  std::optional<handler_common::ConfigSetValue> value;
  const auto read_value = [&]() -> ConfigResult<void> {
    auto read = handler_common::read_config_set_value(action.value, in);
    if (!read) return Unexpected(std::move(read.error()));
    value = std::move(*read);
    return {};
  };
  // The order decides which error a caller sees when both key and value are bad. With the flag
  // off, a refused key returns before `in` is touched.
  if (set.set.reads_value_first) {
    if (auto read = read_value(); !read) return Unexpected(std::move(read.error()));
  }
  auto path = set.set.key_path(args, action.key);
  if (!path) return Unexpected(std::move(path.error()));
  if (!value) {
    if (auto read = read_value(); !read) return Unexpected(std::move(read.error()));
  }
  const infra::ConfigPathOptions paths = flow_path_options(args);
  const bool credential = set.set.is_credential(action.key);
  auto saved = save_setting(paths, *path, *value, credential);
  if (!saved) return Unexpected(std::move(saved.error()));
  // The configuration path is reported for a credential too; its own file is added under
  // credentials_path below.
  nlohmann::json record = {{"config_path", infra::config_file_path(paths).string()},
                           {"encrypted", saved->encrypted},
                           {"field", saved->field},
                           {"section", saved->section}};
  if (credential) {
    record["credentials_path"] = infra::credentials_file_path(paths).string();
    record["message"] = "Saved " + saved->field + " to credentials";
    // A fixed text of the set stands in for the credential, so the value just saved does not enter
    // the record.
    record["value"] = set.set.saved_credential_value;
  } else {
    // Starts from the value's own shown() form, not the raw input, and the message callback gets
    // the same text as the value field.
    const std::string shown = infra::shown_setting_value(saved->field, value->shown());
    record["message"] = set.set.config_message(action.key, *saved, shown);
    record["value"] = shown;
  }
  if (set.set.names_key_and_status) {
    record["key"] = action.key;
    record["status"] = "saved";
  }
  return record;
}

}  // namespace zib::meta_kit
