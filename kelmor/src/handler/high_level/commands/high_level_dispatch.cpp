/*
 * Runs one high-level command from its parsed options to its final outcome. The context is built
 * once, the command's type selects the matching body, and the result passes through the wrappers
 * that add the by-name hint and the resolved mode. Commands that describe an interruptible
 * transfer also have their outcome concluded by an interruption object that spans the body's run.
 */
#include "kelmor/src/handler/high_level/commands/high_level_dispatch.hpp"

#include <iostream>
#include <type_traits>
#include <variant>

#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

CommandOutcome run_body(const agent::GlobalArgs& args, CommandContext& context, const cli::KelmorCommand& command,
                        std::ostream& out) {
  return handler_common::visit_high_level_command<HighLevelCommands, CommandOutcome>(
      command, [&](const auto& options) { return run_high_level_command(args, context, options, out); });
}

// A not-found instance or space named by a text that may be a name points
// to --by-name.
CommandOutcome with_hint(const cli::KelmorCommand& command, CommandOutcome outcome) {
  // Success passes through untouched; only an error is rebuilt with the hint.
  if (outcome) return outcome;
  return platform::Unexpected(with_by_name_hint(std::move(outcome.error()), identifier_segments(command)));
}

}  // namespace

bool is_high_level_command(const cli::KelmorCommand& command) {
  return handler_common::is_high_level_command<HighLevelCommands>(command);
}

CommandOutcome handle_kelmor_high_level_command(const agent::GlobalArgs& args,
                                                std::optional<cli::KelmorAuthMode> mode,
                                                const cli::KelmorCommand& command, std::ostream& out) {
  // The context comes first: a broken configuration fails the command even
  // when its own options are wrong too.
  auto context = build_command_context(args, mode);
  if (!context) return platform::Unexpected(context.error());
  if (!is_high_level_command(command)) {
    return platform::Unexpected(agent::CliError::validation("unsupported high-level command"));
  }
  // Read before the body gets the context by mutable reference, so the outcome is labelled with
  // the mode the run started with.
  const KelmorAuthMode resolved = context->mode.mode;
  const auto transfer =
      std::visit([](const auto& options) {
        // Option types without an `interruptible_transfer` overload, such as those of du and find,
        // give no value here and take the plain path below.
        return handler_common::optional_hook<InterruptibleTransfer>(interruptible_transfer_hook, options);
      }, command);
  if (!transfer) return with_resolved_mode(with_hint(command, run_body(args, *context, command, out)), resolved);
  // Has to exist before the body starts, because `conclude` judges the finished outcome with what
  // this object knows of the run.
  const handler_common::TransferInterruption interruption;
  return with_resolved_mode(interruption.conclude(with_hint(command, run_body(args, *context, command, out)),
                                                  transfer->what, transfer->advice, agent::error_stream(args.run)),
                            resolved);
}

}  // namespace zib::kelmor::handler
