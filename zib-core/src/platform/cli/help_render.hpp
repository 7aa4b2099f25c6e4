#pragma once

// The renderers behind help.hpp, working on an already resolved chain so
// that the parser can use them for the command it stands on.

#include <string>

#include "platform/cli/command_chain.hpp"
#include "platform/cli/help.hpp"

namespace zib::platform::cli {

std::string help_text(const CommandChain& chain, HelpStyle style);
std::string usage_text(const CommandChain& chain);
std::string version_text(const CommandChain& chain);
bool has_distinct_long_help(const CommandChain& chain);

}  // namespace zib::platform::cli
