#include "zib/src/handler/object/object_entry.hpp"

#include "zib/src/handler/common/runtime.hpp"
#include "zib/src/handler/object/object_group.hpp"

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_object_command(const agent::GlobalArgs& args,
                                                               const cli::LowLevelCommand& command) {
  object::ObjectSession session = object::process_session();
  auto answered = object::answer_before_runtime(args, command, session);
  if (!answered) return platform::Unexpected(std::move(answered).error());
  if (*answered) return **answered;
  auto runtime = build_runtime(args);
  if (!runtime) return platform::Unexpected(std::move(runtime).error());
  auto client = runtime->client(args, "zib");
  if (!client) return platform::Unexpected(std::move(client).error());
  auto ran = object::run_object_action(args, **client, command, session);
  if (!ran) return platform::Unexpected(std::move(ran).error());
  return 0;
}

}  // namespace zib::jovzib::handler
