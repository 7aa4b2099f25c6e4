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

MetaOutcome run_kelmor_capabilities(const agent::GlobalArgs& args, const cli::CapabilitiesArgs& cmd,
                                    std::ostream& out);
MetaOutcome run_kelmor_api(const agent::GlobalArgs& args, const cli::ApiArgs& cmd, std::ostream& out);
// `config set KEY -` reads the value from `in`.
MetaOutcome run_kelmor_config(const agent::GlobalArgs& args, const cli::ConfigCommand& cmd,
                              std::ostream& out, std::istream& in);
MetaOutcome run_kelmor_completion(const agent::GlobalArgs& args, const cli::CompletionArgs& cmd,
                                  std::ostream& out);
MetaOutcome run_kelmor_serve(const agent::GlobalArgs& args, const cli::ServeArgs& cmd,
                             std::ostream& out, const KelmorMetaServices& services);
MetaOutcome run_kelmor_skill(const agent::GlobalArgs& args, const cli::SkillCommand& cmd,
                             std::ostream& out);
MetaOutcome run_kelmor_doctor(const agent::GlobalArgs& args,
                              std::optional<cli::KelmorAuthMode> auth_mode,
                              const cli::DoctorArgs& cmd, std::ostream& out,
                              const KelmorDoctorServices& services);

// Runs the command when it is one of the seven meta commands; nothing for
// any other command.
std::optional<MetaOutcome> run_kelmor_meta_command(const agent::GlobalArgs& args,
                                                   std::optional<cli::KelmorAuthMode> auth_mode,
                                                   const cli::KelmorCommand& command,
                                                   std::ostream& out,
                                                   const KelmorMetaServices& services = {});

}  // namespace zib::kelmor::handler
