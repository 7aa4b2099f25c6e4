#pragma once

// The gate before every destructive object-storage request: the shared
// guard (handler_common/destructive_guard) fed with the command's registry
// risk. At a terminal it asks, in a script it needs --force, and for
// critical deletes in a script --confirm must repeat the shown target.

#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

// The command the label names deletes data at critical risk by its registry
// entry (a delete of objects, a bucket or a configuration, mv, rm, rb); a
// label the registry has no row for does not.
bool is_critical_delete_command(std::string_view label);

// The target as --confirm must repeat it: "zib://" before a bare bucket or
// key path of a "jov-zib " command; URIs and "a -> b" pairs unchanged.
std::string shown_confirm_target(std::string_view label, std::string_view target);

platform::Expected<void, agent::CliError> ensure_force_for_destructive(
    const agent::GlobalArgs& args, bool force, std::string_view label, std::string_view target);

// The same decision with the console given (tests drive it).
platform::Expected<void, agent::CliError> ensure_force_for_destructive(
    const agent::GlobalArgs& args, bool force, std::string_view label, std::string_view target,
    handler_common::ConfirmConsole& console);

}  // namespace zib::jovzib::handler
