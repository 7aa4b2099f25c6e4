#pragma once

// A command together with its ancestors, root first. The chain knows which
// arguments are in force at its last command: the command's own, then the
// global ones of its ancestors that it does not shadow.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"

namespace zib::platform::cli {

class CommandChain {
 public:
  explicit CommandChain(const CommandDef& root);

  // Follows the words of `path` (names or aliases) as far as they go.
  static CommandChain resolve(const CommandDef& root, const std::vector<std::string>& path);

  void push(const CommandDef& command);
  const CommandDef& command() const { return *commands_.back(); }
  const std::vector<const CommandDef*>& commands() const { return commands_; }
  // The canonical names from the root, e.g. "prog sub leaf".
  std::string display_path() const;

  // The command's own arguments.
  const std::vector<ArgDef>& own_args() const { return command().args(); }
  // Global arguments of the ancestors that reach the command, root first;
  // an id or long name that a nearer command defines again is left out.
  std::vector<const ArgDef*> inherited_globals() const;
  // Own arguments, then the inherited globals. Worked out once per chain:
  // the parser asks for every word it reads.
  std::vector<const ArgDef*> args_in_force() const;

  const ArgDef* find_long(std::string_view name) const;
  const ArgDef* find_short(char letter) const;
  // The own positionals, in order.
  std::vector<const ArgDef*> positionals() const;

 private:
  // The arguments in force, once asked for.
  const std::vector<const ArgDef*>& in_force() const;

  std::vector<const CommandDef*> commands_;
  mutable std::optional<std::vector<const ArgDef*>> in_force_;
};

}  // namespace zib::platform::cli
