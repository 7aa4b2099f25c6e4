#pragma once

// `jov-kelmor config`: init writes the drive defaults into the profile's
// drive section, show prints the effective settings with secrets masked,
// set writes one setting (credential keys encrypted into the credentials
// file). Every subcommand has a dry-run plan that writes nothing.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/dryrun.hpp"
#include "agent/effective_config.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/skill_config_options.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using ConfigResult = platform::Expected<void, agent::CliError>;

// The fixed description that `config --describe` prints.
nlohmann::json describe_kelmor_config_group();

// A dotted key split at every "."; a bare key is [profile, "kelmor", key].
platform::Expected<std::vector<std::string>, agent::CliError> resolve_config_key_path(
    const agent::GlobalArgs& args, std::string_view key);

// The last segment is access_key_id, secret_access_key or security_token.
bool is_credential_key(std::string_view key);

// "****" for a credential key, else the value.
std::string display_config_value(std::string_view key, std::string_view value);

// The effective profile prepared for display: credentials masked and
// tokens "****"; every value keeps its source.
agent::EffectiveProfile redact_effective_profile(agent::EffectiveProfile profile);

// The plan of a subcommand.
platform::Expected<agent::DryRunResult, agent::CliError> plan_kelmor_config_command(
    const agent::GlobalArgs& args, const cli::ConfigAction& action);

// The result objects of init and set (both kinds of key).
platform::Expected<nlohmann::json, agent::CliError> run_kelmor_config_init(
    const agent::GlobalArgs& args, const cli::ConfigInit& init);
// A VALUE of "-" is read from `in` and shown as "****". Both files are
// changed under their update lock.
platform::Expected<nlohmann::json, agent::CliError> run_kelmor_config_set(
    const agent::GlobalArgs& args, const cli::ConfigSet& set, std::istream& in);

struct ConfigShowResult {
  std::string config_path;
  std::string credentials_path;
  std::vector<agent::EffectiveProfile> profiles;
};
platform::Expected<ConfigShowResult, agent::CliError> collect_kelmor_config_show(
    const agent::GlobalArgs& args);

// The table form of show.
std::string render_config_show_table(const ConfigShowResult& result);
nlohmann::json config_show_data(const ConfigShowResult& result);

}  // namespace zib::kelmor::handler
