#pragma once

// What shell completion offers at each level of a command set: the words
// that select a subcommand and the option words of every command, read from
// the same command definitions that parsing and `--help` use.

#include <string>
#include <vector>

#include "platform/cli/command_def.hpp"

namespace zib::handler_common {

struct CompletionNode {
  std::string name;                  // the word that selects it; empty for the set itself
  std::vector<std::string> aliases;  // other words the parser accepts for it
  bool offered = true;               // false: accepted but never offered (hidden)
  // "--name" words of the command's own visible options, "--help" included.
  std::vector<std::string> options;
  // Options defined here that every command below accepts too.
  std::vector<std::string> shared_options;
  // Every option word (long or short, hidden ones too) of this command that
  // takes the next word as its value, so a walk over a command line skips it.
  std::vector<std::string> value_options;
  std::vector<CompletionNode> children;
};

// The completion tree of `command` and everything below it.
CompletionNode completion_tree(const platform::cli::CommandDef& command);

// The names of the offered children, in byte order, each once.
std::vector<std::string> offered_child_names(const CompletionNode& node);

}  // namespace zib::handler_common
