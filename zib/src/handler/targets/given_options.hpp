#pragma once

// The options of a low-level action as a handler shared by several actions
// reads them: an option that the action's parser row does not have counts
// as not given, where ActionArgs itself stops the program.

#include <optional>
#include <string>
#include <string_view>

#include "zib/src/cli/low_level/action_args.hpp"

namespace zib::jovzib::handler {

// The text option's value; nullopt when it is absent or the action has no
// option `id`.
std::optional<std::string> given_text(const cli::ActionArgs& options, std::string_view id);

// Whether the flag was given; false when the action has no flag `id`.
bool given_flag(const cli::ActionArgs& options, std::string_view id);

}  // namespace zib::jovzib::handler
