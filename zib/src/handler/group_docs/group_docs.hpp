#pragma once

// What a low-level group answers when it is named without an action.

#include <string>
#include <string_view>

namespace zib::jovzib::handler {

// "`{label}` requires a subcommand; use `{label} --help` or `{label} --describe`".
std::string requires_subcommand_message(std::string_view label);

}  // namespace zib::jovzib::handler
