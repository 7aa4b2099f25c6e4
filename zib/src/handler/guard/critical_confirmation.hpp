#pragma once

// The checks the high-level entry runs before a command: a transfer whose
// local paths could escape through ".." goes through the traversal prompt,
// and a destructive invocation through the shared destructive-command
// guard, which asks a critical one without a terminal for --force and a
// --confirm naming exactly the resource it destroys.

#include <optional>
#include <string>
#include <string_view>

#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// sync: its destination; rb: "zib://{bucket}"; mv: its source; else the target.
std::string critical_resource(const HighLevelCommandTraits& plan);

// The shared guard on a plan whose invocation needs --force, named as the
// running set spells the command, at the invocation's risk, confirmed on
// its critical resource; other plans pass.
HandlerResult<void> guard_high_level_command(const agent::GlobalArgs& args, const HighLevelCommandTraits& plan,
                                             handler_common::ConfirmConsole& console);

// The traversal target of cp, mv and sync from the typed source and
// destination; a critical plan names its critical resource instead.
HandlerResult<std::optional<std::string>> command_traversal_target(
    const HighLevelCommandTraits& plan, std::string_view source, std::string_view destination);

// What the per-item traversal check of a cp or sync batch asks --confirm to
// name: the entry's traversal target when the typed source or destination
// already carries the risk, so that one value passes both checks; else
// `batch_target`. A destructive batch was confirmed on its critical
// resource at the entry, which is `batch_target` already.
std::string batch_traversal_confirm_target(std::string_view source, std::string_view destination,
                                           bool destructive, std::string_view batch_target);

// The local batches of cp and sync check their items against their
// destination. When --confirm already names the typed paths' own traversal
// target (the entry has checked it), the batch is handed its destination as
// the confirmed value, so that one --confirm passes both checks.
agent::GlobalArgs local_batch_confirmation(const agent::GlobalArgs& args, std::string_view source,
                                           std::string_view destination, bool destructive);

HandlerResult<void> confirm_command_traversal_target(const agent::GlobalArgs& args,
                                                     const HighLevelCommandTraits& plan,
                                                     std::string_view target,
                                                     handler_common::ConfirmConsole& console);

}  // namespace zib::jovzib::handler
