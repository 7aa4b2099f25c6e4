#pragma once

// The help, usage and version texts of a command. There is no wrapping to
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

// The usage line without the "Usage: " heading, e.g.
// "prog sub [OPTIONS] <SRC> [COMMAND]".
std::string render_usage(const CommandDef& root, const std::vector<std::string>& path);

// "{name} {version}\n"; the name alone when the command has no version.
std::string render_version(const CommandDef& root, const std::vector<std::string>& path);

// True when the long help shows more than the short help: an argument with
// a long help, a possible value with a help, a long about or an after-long
// help.
bool long_help_differs(const CommandDef& root, const std::vector<std::string>& path);

}  // namespace zib::platform::cli
