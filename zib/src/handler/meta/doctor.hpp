#pragma once

// `jov-zib doctor`: one report of offline checks of the effective profile,
// credentials, registry, directories, endpoint, version, completion and MCP
// runtime; a live endpoint probe on request; the design audit on request.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/doctor.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"

namespace zib::jovzib::handler {

using agent::DoctorCheck;


// The six-principle audit of the registry and the command catalog, as the
// run would print them under `example_prefix`.
DoctorCheck zib_doctor_principles_check(std::string_view example_prefix);

// The report {profile, checks, summary}, or the unknown-check error.
platform::Expected<nlohmann::json, agent::CliError> zib_doctor_report(const agent::GlobalArgs& args,
                                                                      const cli::DoctorArgs& doctor);

}  // namespace zib::jovzib::handler
