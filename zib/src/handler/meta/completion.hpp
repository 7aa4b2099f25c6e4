#pragma once

// `jov-zib completion <SHELL>`: the completion script of the set's
// commands, their actions and their options, for its three program names.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "agent/error.hpp"
#include "handler_common/completion_tree.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

struct CompletionOutput {
  std::string shell;  // lower case
  std::string script;
  std::size_t command_count = 0;  // the top-level commands offered
};

// The set's command line as completion walks it: the global options, the
// authentication mode and every command with its actions.
handler_common::CompletionNode zib_completion_tree();

// The shell name is matched in any ASCII case.
platform::Expected<CompletionOutput, agent::CliError> generate_completion_script(
    std::string_view shell);

nlohmann::json to_json(const CompletionOutput& output);

}  // namespace zib::jovzib::handler
