#pragma once

// Shell completion scripts for a command set: its command words after the
// set's program names (`{set}`, `{set}-cli` and `jov-storage-uni-cli {set}`),
// and optionally its global flag words. Each set passes in what differs.

#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

struct CompletionScriptShape {
  std::string set_word;       // "jov-zib"
  std::string function_name;  // the bash function, "_zib_complete"
  // Offered where the current word starts with "-"; empty: no flag words.
  std::vector<std::string> flag_words;
  // Whether the bash and zsh scripts end with a line break.
  bool final_line_break = true;
};

// The script for "bash", "zsh", "fish", "pwsh" or "powershell" (exact
// names); any other name is the validation error "unsupported completion
// shell '{}': expected bash, zsh, fish, or powershell".
platform::Expected<std::string, agent::CliError> generate_completion_script(
    const CompletionScriptShape& shape, std::string_view shell,
    const std::vector<std::string>& command_words);

}  // namespace zib::handler_common
