#pragma once

// How a set routes a parsed command to one of its high-level commands, the
// same for the drive set and the object-storage set. A set names its
// high-level commands once, as a platform::TypeList of their argument types,
// and declares beside each command's run, in the set's handler namespace,
// the hooks below; each set passes its own arguments to them.
//
// Every command (a command in the list without them does not compile):
//   run_high_level_command(...)    its run. Drive: (args, context, options,
//       out); object storage: (args, runtime, client, options).
//   plan_high_level_command(...)   what its dry run and its guards read,
//       checked before anything is sent. Drive: the plan shape from
//       (inputs, options); object storage: the traits from (run, options).
// Some commands (probed with optional_hook, nothing when undeclared):
//   interruptible_transfer(options[, label])   the commands that move data:
//       what the Ctrl-C line names (object storage passes the command's
//       label as the running set shows it).
//   dry_run_preview(options[, traits])   the commands whose dry run lists to
//       estimate the impact: what it lists (object storage passes the
//       traits).
//   run_without_client(args, runtime, options)   object storage: cp, mv and
//       sync between local paths; nothing when the command needs the
//       service.
//   bandwidth_limit(options)   object storage: the --bandwidth-limit of cp
//       and sync.
// A set makes an optional hook probeable by a forwarder named after it
// (`interruptible_transfer_hook`, ...), written once beside its list, where
// the set's declarations are in sight.

#include <optional>
#include <type_traits>
#include <variant>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// Whether the alternative the command holds is one of the set's high-level
// commands.
template <typename Commands, typename Command>
bool is_high_level_command(const Command& command) {
  return std::visit(
      [](const auto& options) { return Commands::template contains<std::decay_t<decltype(options)>>; }, command);
}

// `visitor(options)` for a command of the set's list; the validation error
// "unsupported high-level command" for any other alternative.
template <typename Commands, typename Result, typename Command, typename Visitor>
Result visit_high_level_command(const Command& command, Visitor&& visitor) {
  return std::visit(
      [&](const auto& options) -> Result {
        if constexpr (Commands::template contains<std::decay_t<decltype(options)>>) {
          return visitor(options);
        } else {
          return platform::Unexpected(agent::CliError::validation("unsupported high-level command"));
        }
      },
      command);
}

// What an optional hook gives for these parameters when the command declares
// it; nothing when it does not. `hook` is the set's forwarder, callable only
// with the parameters of a declared hook.
template <typename Value, typename Hook, typename... Params>
std::optional<Value> optional_hook(const Hook& hook, const Params&... params) {
  if constexpr (std::is_invocable_v<const Hook&, const Params&...>) {
    return hook(params...);
  } else {
    return std::nullopt;
  }
}

}  // namespace zib::handler_common
