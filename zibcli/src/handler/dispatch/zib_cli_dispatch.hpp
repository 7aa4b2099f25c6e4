#pragma once

// The compatibility set's dispatcher: the twelve high-level commands run
// through the object-storage handler under this set's settings, `config`
// through the shared config command with this set's configuration, and
// every other command through its own handler. Errors of the handlers are
// returned unchanged; the run function renders them. Results go to the
// run's output (args.run).

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::zibcli::handler {

platform::Expected<int, agent::CliError> handle_zib_cli_command(
    const agent::GlobalArgs& args, cli::ZibCliCommand command);

}  // namespace zib::zibcli::handler
