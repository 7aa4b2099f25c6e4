/*
 * Runs one parsed command of a step-by-step group and turns the outcome into an exit code or an
 * error. One session is created first and handed to both halves, so they share the same streams
 * and console; the runtime and client are built only between them.
 */
#include "zib/src/handler/object/object_entry.hpp"

#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/object/object_group.hpp"

namespace zib::jovzib {

object::Result<int> object::run_group_command(const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
                                              const BeforeRuntime& before_runtime, const RunAction& run_action) {
  ObjectSession session = process_session(args.run);
  auto answered = before_runtime(args, command, session);
  if (!answered) return platform::Unexpected(std::move(answered).error());
  // The outer result holds an error or an optional; a present value, even 0, ends the run here,
  // before configuration is read.
  if (*answered) return **answered;
  auto runtime = handler::build_runtime(args);
  if (!runtime) return platform::Unexpected(std::move(runtime).error());
  auto client = runtime->client(args, "zib");
  if (!client) return platform::Unexpected(std::move(client).error());
  auto ran = run_action(args, **client, command, session);
  if (!ran) return platform::Unexpected(std::move(ran).error());
  return 0;
}

platform::Expected<int, agent::CliError> handler::handle_object_command(const agent::GlobalArgs& args,
                                                                        const cli::LowLevelCommand& command) {
  return object::run_group_command(args, command, object::answer_before_runtime, object::run_object_action);
}

}  // namespace zib::jovzib
