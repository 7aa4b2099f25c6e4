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

using DoctorRows = std::vector<agent::KelmorDoctorCheck>;

// The rows in run order: config, auth, registry, network, mcp, completion
// without --check; the one named row with it ("principles" only then).
platform::Expected<DoctorRows, agent::CliError> kelmor_doctor(
    const agent::GlobalArgs& args, std::optional<cli::KelmorAuthMode> requested,
    const cli::DoctorArgs& doctor, const KelmorDoctorServices& services);

// The report with its summary counts.
agent::KelmorDoctorReport kelmor_doctor_report(const std::string& profile, DoctorRows rows);

agent::KelmorDoctorCheck doctor_registry_check();
agent::KelmorDoctorCheck doctor_mcp_check();
agent::KelmorDoctorCheck doctor_completion_check();
agent::KelmorDoctorCheck doctor_principles_check();

// "configured", "incomplete", "access_available", "refreshable",
// "login_required", "logged_out" or "unsupported_refresh_source".
std::string credential_state_name(cli::KelmorAuthMode mode, const CredentialReport& report);

}  // namespace zib::kelmor::handler
