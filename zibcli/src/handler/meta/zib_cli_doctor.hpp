#pragma once

// `zib doctor`: configuration, credentials, registry, network, MCP runtime
// and completion checks of the compatibility set, one report with a summary.
// Ends with 0 whatever the checks found; only an unknown --check fails.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::zibcli::handler {

// The report {checks, profile, summary}, or the unknown-check error.
platform::Expected<nlohmann::json, agent::CliError> zib_cli_doctor_report(
    const agent::GlobalArgs& args, const jovzib::cli::DoctorArgs& doctor);

platform::Expected<int, agent::CliError> run_zib_cli_doctor(
    const agent::GlobalArgs& args, const jovzib::cli::DoctorArgs& doctor,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
