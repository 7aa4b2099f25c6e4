#pragma once

// The `config` command of every set, written once: which subcommand runs,
// its describe record, its dry-run plan and its result. A set passes a
// ConfigFlowSet: its command words and texts, which keys it accepts and
// which are credentials, the defaults init writes, and how `show` lists its
// profiles.

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/dryrun.hpp"
#include "agent/effective_config.hpp"
#include "agent/global_args.hpp"
#include "agent/utility_records.hpp"
#include "infra/config/config_records.hpp"
#include "meta_kit/config_actions.hpp"
#include "meta_kit/config_kit.hpp"

namespace zib::meta_kit {

// What the init plan's warning takes for a configuration file already there.
enum class ConfigFilePresence {
  AnyEntry,  // anything at the path, a dangling link included
  Target,    // something the path leads to, links followed
};

// A profile `config init` has written.
struct ConfigInitDone {
  std::string profile;
  std::filesystem::path config_path;
  bool created = false;  // the profile was not in the file before
};

struct ConfigInitRules {
  // Fills the set's defaults into the profile, keeping what is there.
  std::function<void(infra::Profile&)> fill_defaults;
  // The plan: "<file_verb> template config file at '<path>'", the profile
  // steps, then "WRITE [<p>.<section>].<key><key_step_suffix>" for every
  // default of kInitSettingKeys.
  std::string file_verb;
  std::function<std::vector<std::string>(const std::string& profile)> profile_steps;
  std::string key_step_suffix;
  ConfigFilePresence presence = ConfigFilePresence::AnyEntry;
  std::function<std::string(const std::string& profile)> confirm_command;
  // Adds the set's own fields to the result, which holds config_path and
  // profile.
  std::function<void(nlohmann::json& record, const ConfigInitDone& done)> complete_record;
};

struct ConfigSetRules {
  // The key path of KEY for the run: (profile, field) or (profile, section,
  // field); a key the set refuses is its validation error.
  std::function<ConfigResult<std::vector<std::string>>(const agent::GlobalArgs& args, std::string_view key)>
      key_path;
  // Whether KEY is a credential, stored encrypted in the credentials file.
  std::function<bool(std::string_view key)> is_credential;
  // The drive reads the value (standard input for "-") before it looks at
  // the key; the object-storage sets look at the key first.
  bool reads_value_first = false;
  // The plan shows a credential's value as `plan_masked_value` and warns
  // with `plan_credential_warning`.
  std::string plan_masked_value;
  std::string plan_credential_warning;
  // The drive's plan checks every key path against the configuration's
  // schema, a credential's too; the object-storage sets check the others.
  bool plan_checks_every_key = false;
  std::function<std::string(const agent::GlobalArgs& args, std::string_view key, std::string_view shown)>
      confirm_command;
  // The result shows a saved credential as `saved_credential_value`.
  std::string saved_credential_value;
  // The message of a value saved to the configuration file.
  std::function<std::string(std::string_view key, const SavedSetting& saved, std::string_view shown)>
      config_message;
  // The drive's result also names the key as typed and the status "saved".
  bool names_key_and_status = false;
};

// The effective profiles `config show` lists and the files they come from.
struct ConfigShowListing {
  std::string config_path;
  std::string credentials_path;
  std::vector<agent::EffectiveProfile> profiles;
  // One line per stored secret that cannot be decrypted: its place and how
  // to store it again.
  std::vector<std::string> warnings;
};

struct ConfigShowRules {
  // Every profile of the set, redacted, as a command run with it sees it;
  // the flow masks the passwords of its endpoints.
  std::function<ConfigResult<ConfigShowListing>(const agent::GlobalArgs& args)> list_profiles;
  // The rows of the table form, in order.
  std::vector<std::string_view> table_fields;
  std::vector<std::string> plan_steps;
  std::optional<std::string> confirm_command;
};

struct ConfigFlowSet {
  std::string command;  // "jov-kelmor config", "jov-zib config", "zib config"
  std::string section;  // the set's own profile section: "kelmor", "jov-zib", "zib"
  std::string risk;     // of the plans
  // The validation error of `config` without a subcommand.
  std::string missing_subcommand;
  // The describe record of a subcommand, printed under `label`; without it
  // every describe is the group's.
  std::function<nlohmann::json(const agent::ConfigAction& action, const std::string& label)> describe_subcommand;
  ConfigInitRules init;
  ConfigSetRules set;
  ConfigShowRules show;
};

// What `config` answers: a record for the set's envelope under `label`, or
// for `show` in table form the finished table, printed as it is; and the
// warnings the set prints on standard error ("warning: " and the text).
struct ConfigReply {
  std::string label;
  nlohmann::json record;
  std::optional<std::string> table;
  std::vector<std::string> warnings;
};

// --describe first, then the missing subcommand, then --dry-run's plan, else
// the subcommand itself. A VALUE of "-" is read from `in`.
ConfigResult<ConfigReply> run_config_command(const agent::GlobalArgs& args,
                                             const std::optional<agent::ConfigAction>& action,
                                             const ConfigFlowSet& set, std::istream& in);

// The plan of a subcommand; it writes nothing. A value shows as the result
// of run_config_set would show it.
ConfigResult<agent::DryRunResult> plan_config_action(const agent::GlobalArgs& args,
                                                     const agent::ConfigAction& action, const ConfigFlowSet& set);

// Writes the set's defaults under the file's update lock; the result record.
ConfigResult<nlohmann::json> run_config_init(const agent::GlobalArgs& args, const agent::ConfigInit& init,
                                             const ConfigFlowSet& set);

// Saves one value, a credential encrypted into the credentials file; the
// result record, which never shows a value read from `in`, a credential or
// the password of a URL (the value is saved as given).
ConfigResult<nlohmann::json> run_config_set(const agent::GlobalArgs& args, const agent::ConfigSet& action,
                                            const ConfigFlowSet& set, std::istream& in);

}  // namespace zib::meta_kit
