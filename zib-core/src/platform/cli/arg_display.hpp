#pragma once

// How an argument is written in usage lines, help entries and error
// messages: "--profile <PROFILE>", "-P, --profile <PROFILE>", "<SRC>...",
// "--no-color [<NO_COLOR>]", "--no-color[=<NO_COLOR>]".

#include <string>

#include "platform/cli/arg_def.hpp"

namespace zib::platform::cli {

// The form used in messages and usage: the long name (or the short one)
// with its value placeholder; a positional as "<NAME>" ("<NAME>..." when it
// takes several values).
std::string arg_display(const ArgDef& arg);

// A positional in the usage line: "<NAME>" when required, "[NAME]"
// otherwise, with "..." when it takes several values.
std::string positional_usage(const ArgDef& arg);

// The left column of a help entry, without the two leading blanks:
// "-P, --profile <PROFILE>", "    --dry-run", "-y", "<SRC>".
std::string help_entry(const ArgDef& arg);

}  // namespace zib::platform::cli
