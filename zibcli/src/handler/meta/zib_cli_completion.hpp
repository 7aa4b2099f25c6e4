#pragma once

// `zib completion <shell>`: a completion script for the set's nineteen
// commands, their subcommands and their options, printed as the record
// {command_count, script, shell, status}.

#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/completion_tree.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::zibcli::handler {

// The set's command words in byte order.
const std::vector<std::string>& zib_cli_completion_words();

// The set's command line as completion walks it: the global options and
// the nineteen commands.
handler_common::CompletionNode zib_cli_completion_tree();

// The script for "bash", "zsh", "fish" or "powershell"; any other name is a
// validation error.
platform::Expected<std::string, agent::CliError> zib_cli_completion_script(std::string_view shell);

platform::Expected<int, agent::CliError> run_zib_cli_completion(
    const agent::GlobalArgs& args, const jovzib::cli::CompletionArgs& completion,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
