#pragma once

// `jov-zib capabilities`: the set's groups, capability rows and command
// tree, filtered by group and layer and ranked against search words
// (Chinese words add their English terms).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/capabilities.hpp"
#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"

namespace zib::jovzib::handler {

// The search text as typed, then the English terms of every Chinese alias
// word it holds; empty without a search.
std::vector<std::string> capability_search_tokens(const std::optional<std::string>& search);

nlohmann::json high_level_semantics();

// The capabilities record of a view, the examples of its rows under
// `example_prefix` (see registry::public_zib_command).
platform::Expected<agent::CapabilitiesOutput, agent::CliError> zib_capabilities(
    const cli::CapabilitiesArgs& args, std::string_view example_prefix);

// The table columns of a view; nothing for "text".
std::optional<std::vector<std::string>> zib_capabilities_columns(std::string_view view);

}  // namespace zib::jovzib::handler
