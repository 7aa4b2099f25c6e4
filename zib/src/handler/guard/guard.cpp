/*
 * Gates a low-level action on the risk its command has in the registry. The label finds the entry,
 * the target is read only if that risk calls for --force, and the shared guard then receives both
 * the plain target and the spelling that --confirm must repeat.
 */
#include "zib/src/handler/guard/guard.hpp"

#include <utility>

#include "agent/destructive_risk.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/given_options.hpp"

namespace zib::jovzib::handler {

std::string shown_confirm_target(std::string_view label, std::string_view target) {
  if (target.find("://") != std::string_view::npos || !is_registry_command(label) ||
      target.find(" -> ") != std::string_view::npos) {
    return std::string(target);
  }
  while (target.starts_with('/')) target.remove_prefix(1);
  return "zib://" + std::string(target);
}

HandlerResult<void> guard_low_level_action(const agent::GlobalArgs& args, const LowLevelGuard& action,
                                           const cli::ActionArgs& options,
                                           const std::function<HandlerResult<std::string>()>& read_target,
                                           handler_common::ConfirmConsole& console) {
  // A label without an entry is judged by the risk of a default CommandSafety.
  const registry::CommandSafety entry = registry::command_safety(action.label).value_or(registry::CommandSafety{});
  if (!agent::invocation_requires_force(entry.risk)) return {};
  HandlerResult<std::string> target = read_target();
  // A target that cannot be read stops the action before the guard is asked.
  if (!target) return platform::Unexpected(std::move(target).error());
  const std::string shown = shown_confirm_target(action.label, *target);
  handler_common::GuardedInvocation invocation{action.label, *target, shown, entry.risk,
                                               given_flag(options, "force") || given_flag(options, "destroy"),
                                               action.wording};
  // Both conditions count: an entry that deletes data does not get this mark, even if the action
  // sets writes_irreversibly.
  invocation.irreversible = action.writes_irreversibly && !entry.deletes_data;
  return handler_common::guard_destructive_invocation(args, invocation, console);
}

}  // namespace zib::jovzib::handler
