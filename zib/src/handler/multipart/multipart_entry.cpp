/*
 * Runs the multipart and turbo groups through the runner shared with the object group. The two
 * entries differ only in the StepGroup they pass; run_group binds it into two callbacks, one that
 * works without a client and one that is given it.
 */
#include "zib/src/handler/multipart/multipart_entry.hpp"

#include "zib/src/handler/multipart/step_groups.hpp"

namespace zib::jovzib::handler {
namespace {

platform::Expected<int, agent::CliError> run_group(steps::StepGroup group, const agent::GlobalArgs& args,
                                                  const cli::LowLevelCommand& command) {
  // Both callbacks capture only the group, by value, and take the arguments, command and session
  // as parameters, so they hold no reference into this frame.
  return object::run_group_command(
      args, command,
      [group](const agent::GlobalArgs& a, const cli::LowLevelCommand& c, object::ObjectSession& s) {
        return steps::answer_step_before_runtime(group, a, c, s);
      },
      [group](const agent::GlobalArgs& a, const infra::ZibClient& client, const cli::LowLevelCommand& c,
              object::ObjectSession& s) { return steps::run_step_action(group, a, client, c, s); });
}

}  // namespace

platform::Expected<int, agent::CliError> handle_multipart_command(const agent::GlobalArgs& args,
                                                                  const cli::LowLevelCommand& command) {
  return run_group(steps::StepGroup::Multipart, args, command);
}

platform::Expected<int, agent::CliError> handle_turbo_command(const agent::GlobalArgs& args,
                                                              const cli::LowLevelCommand& command) {
  return run_group(steps::StepGroup::Turbo, args, command);
}

}  // namespace zib::jovzib::handler
