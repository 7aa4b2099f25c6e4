#pragma once

// The help text of a command. There is no wrapping to
// the terminal width: the layout is fixed so that later steps can
// post-process it by its headings and markers.

#include <string>
#include <vector>

#include "platform/cli/command_def.hpp"

namespace zib::platform::cli {

enum class HelpStyle { Short, Long };

// The help of the command that `path` (subcommand names or aliases below
// the root) leads to; words that lead nowhere are ignored. A long help of a
// command whose long help would say nothing more than the short one is the
// short help.
std::string render_help(const CommandDef& root, const std::vector<std::string>& path,
                        HelpStyle style);

}  // namespace zib::platform::cli
