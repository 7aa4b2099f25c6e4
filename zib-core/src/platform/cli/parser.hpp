#pragma once

// Matches an argument list against a command tree.

#include <string>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::platform::cli {

// Element 0 of `args` is the program name and is not looked at; the usage
// and help texts name the command by the root's name. Help and version
// requests come back as errors of their display kinds.
Expected<Matches, ParseError> parse(const CommandDef& root, const std::vector<std::string>& args);

}  // namespace zib::platform::cli
