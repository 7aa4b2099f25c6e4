#pragma once

// The guard against writing outside the folder a user meant: a local path
// with a ".." step, or a remote key with a ".." piece downloaded into a
// local folder, runs only after a typed "yes" at a terminal, or --force
// with --confirm naming the exact target elsewhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

namespace zib::jovzib::handler {

// A ".." component, or a piece exactly ".." between "/" or "\".
bool has_traversal_component(std::string_view text);

// The risky texts of a single transfer: none, one, or "{source} -> {destination}".
HandlerResult<std::optional<std::string>> traversal_target(
    std::string_view source, std::string_view destination,
    const std::optional<std::string>& written_destination);

// Asks, warns or refuses for a risky target. Destructive commands only warn
// at a terminal: their own confirmation follows.
HandlerResult<void> confirm_traversal_target(const agent::GlobalArgs& args, bool force,
                                             bool destructive, std::string_view label,
                                             std::string_view target,
                                             handler_common::ConfirmConsole& console);

// Runs confirm_traversal_target when a local source or destination of any
// planned transfer has a ".." step; otherwise returns at once.
HandlerResult<void> confirm_traversal_risk(const agent::GlobalArgs& args, std::string_view label,
                                           bool force, bool destructive, std::string_view target,
                                           const std::vector<TransferItem>& items,
                                           handler_common::ConfirmConsole& console);
HandlerResult<void> confirm_traversal_risk(const agent::GlobalArgs& args, std::string_view label,
                                           bool force, bool destructive, std::string_view target,
                                           const std::vector<TransferItem>& items);

}  // namespace zib::jovzib::handler
