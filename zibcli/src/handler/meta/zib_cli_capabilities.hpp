#pragma once

// `zib capabilities`: the catalog's entries selected by group, layer and an
// ASCII-case-insensitive search, sorted by command path, in one of the views
// groups (the default), text, compact (also called tree) and full.

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {

// The data of the view, its examples under `example_prefix` (see
// cli::public_zib_cli_command); an unknown view is a validation error.
platform::Expected<nlohmann::json, agent::CliError> zib_cli_capabilities_view(
    const jovzib::cli::CapabilitiesArgs& args, std::string_view example_prefix);

platform::Expected<int, agent::CliError> run_zib_cli_capabilities(
    const agent::GlobalArgs& args, const jovzib::cli::CapabilitiesArgs& capabilities,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
