#include "zib/src/handler/multipart/multipart_entry.hpp"

#include "zib/src/handler/common/runtime.hpp"
#include "zib/src/handler/multipart/step_groups.hpp"

namespace zib::jovzib::handler {
namespace {

platform::Expected<int, agent::CliError> run_group(steps::StepGroup group, const agent::GlobalArgs& args,
                                                  const cli::LowLevelCommand& command) {
  object::ObjectSession session = object::process_session();
  auto answered = steps::answer_step_before_runtime(group, args, command, session);
  if (!answered) return platform::Unexpected(std::move(answered).error());
  if (*answered) return **answered;
  auto runtime = build_runtime(args);
  if (!runtime) return platform::Unexpected(std::move(runtime).error());
  auto client = runtime->client(args, "zib");
  if (!client) return platform::Unexpected(std::move(client).error());
  auto ran = steps::run_step_action(group, args, **client, command, session);
  if (!ran) return platform::Unexpected(std::move(ran).error());
  return 0;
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
