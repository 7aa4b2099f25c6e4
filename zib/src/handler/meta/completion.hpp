#pragma once

// `jov-zib completion <SHELL>`: the completion script of the set's command
// words and global flags, for its three program names.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

struct CompletionOutput {
  std::string shell;  // lower case
  std::string script;
  std::size_t command_count = 0;
};

// The 63 top-level command names and the name of every command tree node,
// sorted, each once.
std::vector<std::string> zib_completion_words();

// The shell name is matched in any ASCII case.
platform::Expected<CompletionOutput, agent::CliError> generate_completion_script(
    std::string_view shell);

nlohmann::json to_json(const CompletionOutput& output);

// The three fish lines of each word of the compatibility set.
std::vector<std::string> fish_compat_completion_lines(const std::vector<std::string>& words);

}  // namespace zib::jovzib::handler
