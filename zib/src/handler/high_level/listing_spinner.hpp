#pragma once

// The spinner of the listing phase of du and find.

#include <string>
#include <string_view>

#include "agent/global_args.hpp"
#include "agent/shared_fields.hpp"
#include "handler_common/progress.hpp"

namespace zib::jovzib::handler {

// The spinner of the listing phase, shown as the listing echo switches,
// --quiet and the terminal decide.
handler_common::ProgressHandle traversal_spinner(const agent::GlobalArgs& args, std::string label,
                                                 std::string_view target, const agent::OutputSwitchFields& echo);

}  // namespace zib::jovzib::handler
