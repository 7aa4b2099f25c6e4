#pragma once

// Shell completion scripts for a command set, for the set's program names
// (`{set}`, `{set}-cli` and `jov-storage-uni-cli {set}`). The bash, zsh and
// fish scripts walk the words typed so far down the set's command tree and
// offer what the command reached takes: its subcommands, or its options
// when it has none or when the word being completed starts with "-". The
// umbrella program alone is offered the set word; the set's own programs
// never are.

#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "handler_common/completion_tree.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

struct CompletionScriptShape {
  std::string set_word;       // "jov-zib"
  std::string function_name;  // the bash function, "_zib_complete"; its helpers extend it
  // Whether the bash and zsh scripts end with a line break.
  bool final_line_break = true;
};

// The script for "bash", "zsh", "fish", "pwsh" or "powershell" (exact
// names); any other name is the validation error "unsupported completion
// shell '{}': expected bash, zsh, fish, or powershell". The PowerShell
// script offers the set word and the set's top-level command words at every
// position.
platform::Expected<std::string, agent::CliError> generate_completion_script(
    const CompletionScriptShape& shape, std::string_view shell, const CompletionNode& tree);

}  // namespace zib::handler_common
