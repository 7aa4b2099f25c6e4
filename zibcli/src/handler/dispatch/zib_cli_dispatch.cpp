#include "zibcli/src/handler/dispatch/zib_cli_dispatch.hpp"

#include <iostream>
#include <string>
#include <utility>
#include <variant>

#include "zib/src/handler/config/config_command.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zibcli/src/handler/high_level/zib_cli_high_level.hpp"
#include "zibcli/src/handler/meta/zib_cli_api.hpp"
#include "zibcli/src/handler/meta/zib_cli_capabilities.hpp"
#include "zibcli/src/handler/meta/zib_cli_completion.hpp"
#include "zibcli/src/handler/meta/zib_cli_doctor.hpp"
#include "zibcli/src/handler/meta/zib_cli_serve.hpp"
#include "zibcli/src/handler/meta/zib_cli_skill_pack.hpp"

namespace zib::zibcli::handler {

using agent::CliError;
using platform::Unexpected;

platform::Expected<int, CliError> handle_zib_cli_command(
    const agent::GlobalArgs& args, cli::ZibCliCommand command) {
  const jovzib::handler::OutputTarget target = jovzib::handler::run_output_target(args.run);
  if (const auto* config = std::get_if<jovzib::cli::ConfigCommand>(&command)) {
    return jovzib::handler::handle_zib_config_command(in_compatibility_set(args), *config, target,
                                                      std::cin);
  }
  if (const auto* completion = std::get_if<jovzib::cli::CompletionArgs>(&command)) {
    return run_zib_cli_completion(args, *completion, target);
  }
  if (const auto* api = std::get_if<jovzib::cli::ApiArgs>(&command)) {
    return run_zib_cli_api(args, *api, target);
  }
  if (const auto* doctor = std::get_if<jovzib::cli::DoctorArgs>(&command)) {
    return run_zib_cli_doctor(args, *doctor, target);
  }
  if (const auto* capabilities = std::get_if<jovzib::cli::CapabilitiesArgs>(&command)) {
    return run_zib_cli_capabilities(args, *capabilities, target);
  }
  if (const auto* serve = std::get_if<jovzib::cli::ServeArgs>(&command)) {
    return run_zib_cli_serve(args, *serve, target);
  }
  if (const auto* skill = std::get_if<jovzib::cli::SkillCommand>(&command)) {
    return run_zib_cli_skill(args, *skill, target);
  }
  if (!is_zib_cli_high_level(command)) {
    return Unexpected(CliError::unknown(cli::zib_cli_command_path(command) + " has no handler"));
  }
  return handle_zib_cli_high_level(args, std::move(command));
}

}  // namespace zib::zibcli::handler
