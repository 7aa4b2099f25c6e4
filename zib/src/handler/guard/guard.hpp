#pragma once

// What the object-storage set hands the shared destructive-command guard
// (handler_common/destructive_guard): the target as --confirm must repeat
// it, and for a low-level action the risk of its command's entry.

#include <functional>
#include <string>
#include <string_view>

#include "agent/global_args.hpp"
#include "handler_common/destructive_guard.hpp"
#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// The target as --confirm must repeat it: "zib://" before a bare bucket or
// key path of a "jov-zib " command; URIs and "a -> b" pairs unchanged.
std::string shown_confirm_target(std::string_view label, std::string_view target);

// How a group's guarded action reads: its command, how a script's refusal
// names it, and whether a high-risk write that deletes nothing cannot be
// undone (the object group's retention).
struct LowLevelGuard {
  std::string_view label;
  handler_common::GuardWording wording = handler_common::GuardWording::CommandAndTarget;
  bool writes_irreversibly = false;
};

// The one guard call of a low-level action, keyed on its command's entry
// (registry::command_safety): an action whose entry's risk lets a script
// run without --force passes and its target is not read; any other passes
// the shared guard with its --force (or --destroy), on the target
// `read_target` gives, confirmed as shown_confirm_target spells it.
HandlerResult<void> guard_low_level_action(const agent::GlobalArgs& args, const LowLevelGuard& action,
                                           const cli::ActionArgs& options,
                                           const std::function<HandlerResult<std::string>()>& read_target,
                                           handler_common::ConfirmConsole& console);

}  // namespace zib::jovzib::handler
