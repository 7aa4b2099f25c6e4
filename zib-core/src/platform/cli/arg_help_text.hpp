#pragma once

// The right-hand text of an argument's help entry: its help, then the
// bracketed notes "[env: …]", "[default: …]", "[possible values: …]" and
// "[aliases: …]". An argument the command cannot run without says so with
// "(required)" at the end of its help's first line.

#include <optional>
#include <string>
#include <string_view>

#include "platform/cli/arg_def.hpp"

namespace zib::platform::cli {

// The words that mark a required argument's help.
inline constexpr std::string_view kRequiredMark = "(required)";

// One line: the help, each note after one blank.
std::string short_arg_text(const ArgDef& arg);

// The long help (or the help), a blank line, the notes one per line, and the
// "Possible values:" block when a value has a help of its own.
std::string long_arg_text(const ArgDef& arg);

// True when the long text says more than the short one.
bool has_long_only_text(const ArgDef& arg);

// The environment value as it counts for the argument: nullopt when unset,
// or when the bytes are not UTF-8 and the argument wants text.
std::optional<std::string> usable_env_value(const ArgDef& arg);

}  // namespace zib::platform::cli
