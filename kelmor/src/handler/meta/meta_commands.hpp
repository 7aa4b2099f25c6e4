#pragma once

// The drive set's meta commands as the dispatcher runs them: capabilities,
// api, config, completion, serve, skill and doctor. Each prints its result
// through the drive output step and returns the exit code, or the error
// that ends the command.

#include <iosfwd>
#include <optional>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "kelmor/src/handler/meta/doctor_services.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using MetaOutcome = platform::Expected<int, agent::CliError>;

// What the meta commands need from outside this folder.
struct KelmorMetaServices {
  KelmorDoctorServices doctor = default_kelmor_doctor_services();
  // The endpoint configured for the profile, so MCP calls may name its
  // host; nothing when there is none.
  std::function<std::optional<std::string>(const agent::GlobalArgs&)> profile_endpoint;
};

// Runs the command when it is one of the seven meta commands; nothing for
// any other command.
std::optional<MetaOutcome> run_kelmor_meta_command(const agent::GlobalArgs& args,
                                                   std::optional<cli::KelmorAuthMode> auth_mode,
                                                   const cli::KelmorCommand& command,
                                                   std::ostream& out,
                                                   const KelmorMetaServices& services = {});

}  // namespace zib::kelmor::handler
