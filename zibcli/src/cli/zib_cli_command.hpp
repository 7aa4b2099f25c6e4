#pragma once

// The compatibility set's commands and the record a parse of them gives. No
// command exists yet, so `zib` always ends with a missing-command error.

#include <string>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::zibcli::cli {

// The parsed command of the set. No parse makes one yet; the record only
// holds the place of the commands to come.
struct ZibCliCommand {};

// Adds the set's commands to its command definition (none yet).
void augment_zib_cli_subcommands(platform::cli::CommandDef& command);

// Reads the chosen command; "a subcommand is required but one was not
// provided" when there is none.
platform::Expected<ZibCliCommand, platform::cli::ParseError> zib_cli_command_from_matches(
    const platform::cli::Matches& matches);

// The label of a parsed command, beginning with "zib".
std::string zib_cli_command_path(const ZibCliCommand& command);

}  // namespace zib::zibcli::cli
