#pragma once

// The `object` group's dispatcher in two halves: what is answered without
// configuration (describe, dry-run, the destructive gates, the rename
// bucket check) and the run of one action on a built client. The process
// entry joins them; tests drive each half with their own streams.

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
// action is to run; an error from a missing action, a target, a gate or
// the rename check. Reads no configuration and sends nothing.
Result<std::optional<int>> answer_before_runtime(const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
                                                 ObjectSession& session);

// Runs the command's action on the client and prints its result.
Result<void> run_object_action(const agent::GlobalArgs& args, const infra::ZibClient& client,
                               const cli::LowLevelCommand& command, ObjectSession& session);

// The gate of a write that cannot be undone (COMPLIANCE retention): at a
// terminal it asks unless --yes; in a script --confirm must repeat the
// target exactly.
Result<void> ensure_irreversible_write(const agent::GlobalArgs& args, std::string_view label,
                                       std::string_view target, handler_common::ConfirmConsole& console);

// The process flow of a step-by-step group: the before-runtime half on the
// process's streams, then the runtime, the "zib" client and the action.
using BeforeRuntime = std::function<Result<std::optional<int>>(const agent::GlobalArgs&, const cli::LowLevelCommand&,
                                                               ObjectSession&)>;
using RunAction = std::function<Result<void>(const agent::GlobalArgs&, const infra::ZibClient&,
                                             const cli::LowLevelCommand&, ObjectSession&)>;
Result<int> run_group_command(const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
                              const BeforeRuntime& before_runtime, const RunAction& run_action);

}  // namespace zib::jovzib::object
