#pragma once

// Loads a completion script into a real shell child, types a command line
// and reads back the candidates the script offers, the way the shell would
// show them to a person pressing Tab.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::testkit {

enum class CompletionShell { Bash, Zsh, Fish };

std::string_view shell_program(CompletionShell shell);

// The shell's path when it is installed.
std::optional<std::filesystem::path> find_shell(CompletionShell shell);

struct OfferedWords {
  bool ran = false;              // the shell ran and exited 0
  std::string failure;           // what went wrong when it did not
  std::vector<std::string> words;  // sorted, each once
};

// `words` is the command line up to the cursor: the program first, the word
// being completed last (empty right after a blank). `function_name` is the
// bash function the script registers.
OfferedWords offered_words(CompletionShell shell, const std::string& script,
                           const std::string& function_name, const std::vector<std::string>& words);

}  // namespace zib::testkit
