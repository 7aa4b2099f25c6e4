#pragma once

// `zib completion <shell>`: a completion script for the set's nineteen
// command words, printed as the record {command_count, script, shell, status}.

#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/common/output.hpp"

namespace zib::zibcli::handler {

// The set's command words in byte order.
const std::vector<std::string>& zib_cli_completion_words();

// The script for "bash", "zsh", "fish" or "powershell"; any other name is a
// validation error.
platform::Expected<std::string, agent::CliError> zib_cli_completion_script(std::string_view shell);

platform::Expected<int, agent::CliError> run_zib_cli_completion(
    const agent::GlobalArgs& args, const jovzib::cli::CompletionArgs& completion,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
