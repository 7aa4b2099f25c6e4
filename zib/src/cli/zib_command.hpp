#pragma once

// The object-storage set's command tree and the record a parse of it gives.
// The tree has no commands yet: every set word `jov-zib` line parses with
// no command.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::jovzib::cli {

// The parsed command of the set. No command exists yet, so no parse makes
// one; the record only holds the place of the commands to come.
struct ZibCommand {};

// Adds the set's commands to its command definition (none yet).
void augment_zib_commands(platform::cli::CommandDef& command);

// Whether `name` is one of the set's commands (none yet).
bool is_zib_command_name(std::string_view name);

// Reads the chosen command from the matches of the set's command.
platform::Expected<ZibCommand, platform::cli::ParseError> zib_command_from_matches(
    const platform::cli::Matches& matches);

// The label of a parsed command; "jov-zib" when there is none.
std::string zib_command_path(const std::optional<ZibCommand>& command);

}  // namespace zib::jovzib::cli
