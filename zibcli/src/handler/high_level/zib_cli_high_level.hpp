#pragma once

// The compatibility set's twelve high-level commands (cp, mv, sync, mkdir,
// rm, ls, stat, du, find, cat, put, presign). They have no transfer code of
// their own: each is refused when it uses an option this set does not
// support, then runs as the object-storage command of the same name while
// listings go level by level, recursive deletes are planned object deletes
// and the runtime reads this set's configuration: the run context handed to
// the object-storage command says so.

#include <functional>
#include <optional>
#include <string_view>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::zibcli::handler {

using HighLevelOutcome = platform::Expected<int, agent::CliError>;

// The object-storage handler the commands run through; replaceable in tests.
using HighLevelRunner =
    std::function<HighLevelOutcome(const agent::GlobalArgs&, const jovzib::cli::ZibCommand&)>;

// The options with this set in their run context.
agent::GlobalArgs in_compatibility_set(const agent::GlobalArgs& args);

// Whether the command is one of the twelve high-level commands.
bool is_zib_cli_high_level(const cli::ZibCliCommand& command);

HighLevelOutcome handle_zib_cli_high_level(const agent::GlobalArgs& args,
                                           cli::ZibCliCommand command);
HighLevelOutcome handle_zib_cli_high_level(const agent::GlobalArgs& args,
                                           cli::ZibCliCommand command,
                                           const HighLevelRunner& runner);

}  // namespace zib::zibcli::handler
