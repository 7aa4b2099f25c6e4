#pragma once

// `config init`, `config show` and `config set` of the object-storage set
// (and, through the surface kind, of the compatibility set): describe,
// dry-run plans, and the writes to the configuration and credentials files.

#include <istream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/dryrun.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/common/output.hpp"

namespace zib::jovzib::handler {

// "jov-zib …" on the object-storage surface, "zib …" on the compatibility
// surface.
std::string surface_command_label(const agent::RunContext& run, std::string_view label);

platform::Expected<agent::DryRunResult, agent::CliError> plan_config_dry_run(
    const agent::GlobalArgs& args, const cli::ConfigSubcommand& subcommand);

platform::Expected<int, agent::CliError> handle_zib_config_command(
    const agent::GlobalArgs& args, const cli::ConfigCommand& command, const OutputTarget& target,
    std::istream& in);

}  // namespace zib::jovzib::handler
