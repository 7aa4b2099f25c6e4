#pragma once

// What one top-level command name becomes in the shell completion scripts:
// its fish completion lines and its PowerShell word.

#include <array>
#include <string>
#include <string_view>

namespace zib::jovzib::handler {

// The three "complete -c ..." lines of one top-level command name.
std::array<std::string, 3> fish_completion_lines(std::string_view name);
// The name as a PowerShell single-quoted string ("'" doubled inside).
std::string powershell_word(std::string_view name);

}  // namespace zib::jovzib::handler
