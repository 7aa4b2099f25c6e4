#include "kelmor/src/handler/high_level/commands/high_level_dispatch.hpp"

#include <iostream>
#include <type_traits>
#include <variant>

#include "kelmor/src/handler/high_level/commands/interruptible_transfer.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

template <typename Args>
constexpr bool is_high_level_args =
    std::is_same_v<Args, cli::CpArgs> || std::is_same_v<Args, cli::MvArgs> || std::is_same_v<Args, cli::SyncArgs> ||
    std::is_same_v<Args, cli::CreateArgs> || std::is_same_v<Args, cli::DeleteArgs> ||
    std::is_same_v<Args, cli::RmArgs> || std::is_same_v<Args, cli::LsArgs> || std::is_same_v<Args, cli::StatArgs> ||
    std::is_same_v<Args, cli::DuArgs> || std::is_same_v<Args, cli::FindArgs> || std::is_same_v<Args, cli::CatArgs> ||
    std::is_same_v<Args, cli::PutArgs> || std::is_same_v<Args, cli::MkdirArgs>;

CommandOutcome run_body(const agent::GlobalArgs& args, CommandContext& context, const cli::KelmorCommand& command,
                        std::ostream& out) {
  return std::visit(
      [&](const auto& options) -> CommandOutcome {
        using Args = std::decay_t<decltype(options)>;
        if constexpr (std::is_same_v<Args, cli::CpArgs>) {
          return run_cp_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::MvArgs>) {
          return run_mv_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::SyncArgs>) {
          return run_sync_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::CreateArgs>) {
          return run_crt_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::DeleteArgs>) {
          return run_del_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::RmArgs>) {
          return run_rm_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::LsArgs>) {
          return run_ls_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::StatArgs>) {
          return run_stat_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::DuArgs>) {
          return run_du_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::FindArgs>) {
          return run_find_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::CatArgs>) {
          return run_cat_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::PutArgs>) {
          return run_put_command(args, context, options, out);
        } else if constexpr (std::is_same_v<Args, cli::MkdirArgs>) {
          return run_mkdir_command(args, context, options, out);
        } else {
          return platform::Unexpected(agent::CliError::validation("unsupported high-level command"));
        }
      },
      command);
}

// A not-found instance or space named by a text that may be a name points
// to --by-name.
CommandOutcome with_hint(const cli::KelmorCommand& command, CommandOutcome outcome) {
  if (outcome) return outcome;
  return platform::Unexpected(with_by_name_hint(std::move(outcome.error()), identifier_segments(command)));
}

}  // namespace

bool is_high_level_command(const cli::KelmorCommand& command) {
  return std::visit([](const auto& options) { return is_high_level_args<std::decay_t<decltype(options)>>; },
                    command);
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
  const KelmorAuthMode resolved = context->mode.mode;
  const auto transfer = interruptible_transfer(command);
  if (!transfer) return with_resolved_mode(with_hint(command, run_body(args, *context, command, out)), resolved);
  const handler_common::TransferInterruption interruption;
  return with_resolved_mode(interruption.conclude(with_hint(command, run_body(args, *context, command, out)),
                                                  transfer->what, transfer->advice, std::cerr),
                            resolved);
}

}  // namespace zib::kelmor::handler
