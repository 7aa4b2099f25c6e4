#pragma once

// Which drive invocations the destructive-command guard stops, derived from
// the command's one risk. The rule: an invocation is guarded exactly when
// its command's catalog entry is destructive (risk high or critical) and the
// invocation deletes data. mv (its source), rm and del always delete; sync
// deletes only with --delete; no other command deletes. The dispatcher's
// guard and the dry-run plan's destructive flag both read this, so a plan
// says destructive exactly when the run would ask for --force.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct GuardedInvocation {
  std::string_view command;  // the catalog command: "jov-kelmor sync"
  std::string_view label;    // the guard's label: "jov-kelmor sync --delete"
  bool force = false;        // the command's own --force
  // What the guard names and --confirm must repeat; the target check's
  // error when the target is not valid.
  platform::Expected<std::string, agent::CliError> target;
};

// The invocation's guard, or none when the invocation deletes nothing or
// its command's risk is not destructive.
std::optional<GuardedInvocation> guarded_invocation(const cli::KelmorCommand& command);

}  // namespace zib::kelmor::handler
