#pragma once

// The `object` group's dispatcher in two halves: what is answered without
// configuration (describe, dry-run, a script's destructive guard, the
// rename bucket check) and the run of one action on a built client. The
// process entry joins them; tests drive each half with their own streams.

#include <functional>
#include <iosfwd>
#include <optional>

#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/object/object_request.hpp"

namespace zib::jovzib::object {

// The streams one run reads and writes.
struct ObjectSession {
  std::istream* input = nullptr;      // `--body -`
  std::ostream* raw_output = nullptr; // `download --body -`
  handler::OutputTarget output;       // the printed envelope
  handler_common::ConfirmConsole console;
};

// The process's standard input, the run's output, and the run's error
// stream for prompts.
ObjectSession process_session(const agent::RunContext& run);

// 0 when --describe or --dry-run answered the command; nullopt when the
// action is to run; an error from a missing action, a target, the guard or
// the rename check. Reads no configuration and sends nothing.
Result<std::optional<int>> answer_before_runtime(const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
                                                 ObjectSession& session);

// Runs the command's action on the client and prints its result.
Result<void> run_object_action(const agent::GlobalArgs& args, const infra::ZibClient& client,
                               const cli::LowLevelCommand& command, ObjectSession& session);

// Where a group of this flow (object, multipart, turbo) makes the one
// guard call of an action: a script's in the before-runtime half, so that a
// missing --force is never hidden by a configuration error; a terminal's
// just before the action is sent, once its target has been read.
enum class GuardPoint { BeforeRuntime, BeforeSend };
bool guards_at(GuardPoint point, const agent::GlobalArgs& args, const ObjectSession& session);

// The process flow of a step-by-step group: the before-runtime half on the
// process's streams, then the runtime, the "zib" client and the action.
using BeforeRuntime = std::function<Result<std::optional<int>>(const agent::GlobalArgs&, const cli::LowLevelCommand&,
                                                               ObjectSession&)>;
using RunAction = std::function<Result<void>(const agent::GlobalArgs&, const infra::ZibClient&,
                                             const cli::LowLevelCommand&, ObjectSession&)>;
Result<int> run_group_command(const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
                              const BeforeRuntime& before_runtime, const RunAction& run_action);

}  // namespace zib::jovzib::object
