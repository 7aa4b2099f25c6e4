#pragma once

// `zib api <group> <action>`: a guarded utility that never sends a raw
// request. It describes the named API, plans with the request contract of
// --request under --dry-run, and refuses otherwise.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::zibcli::handler {

// The --request contract: null when absent; the file it names (with or
// without a "file://" prefix) when that exists, else the text itself, parsed
// as JSON.
platform::Expected<nlohmann::json, agent::CliError> load_zib_cli_api_request(
    const std::optional<std::string>& request);

platform::Expected<int, agent::CliError> run_zib_cli_api(const agent::GlobalArgs& args,
                                                         const jovzib::cli::ApiArgs& api,
                                                         const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
