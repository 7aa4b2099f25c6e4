#pragma once

// `jov-kelmor doctor`: the drive set's local set-up and its own design
// invariants, one report row per check. Findings never fail the command;
// only an unknown --check does. Secrets are never shown: the rows carry
// presence flags and source names, never a key or token.

#include <optional>
#include <string>
#include <vector>

#include "agent/doctor.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/utility_options.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "kelmor/src/handler/meta/doctor_services.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using DoctorRows = std::vector<agent::DoctorCheck>;

// The rows in run order: config, auth, registry, network, mcp, completion
// without --check; the one named row with it ("principles" only then).
platform::Expected<DoctorRows, agent::CliError> kelmor_doctor(
    const agent::GlobalArgs& args, std::optional<cli::KelmorAuthMode> requested,
    const cli::DoctorArgs& doctor, const KelmorDoctorServices& services);

// The report with its summary counts.
agent::DoctorReport kelmor_doctor_report(const std::string& profile, DoctorRows rows);

}  // namespace zib::kelmor::handler
