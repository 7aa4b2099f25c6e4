// The usage line and the version text of a command.

#include <algorithm>

#include "platform/cli/arg_display.hpp"
#include "platform/cli/help_render.hpp"

namespace zib::platform::cli {
namespace {

// Required options are spelled out one by one in the usage line, so the tag appears only when a
// visible optional one exists.
bool needs_options_tag(const std::vector<const ArgDef*>& args) {
  return std::any_of(args.begin(), args.end(), [](const ArgDef* arg) {
    return !arg->is_positional() && !arg->is_hidden() && !arg->is_required();
  });
}

}  // namespace

std::string usage_text(const CommandChain& chain) {
  std::vector<const ArgDef*> args = chain.args_in_force();
  std::string usage = chain.display_path();
  if (needs_options_tag(args)) usage += " [OPTIONS]";
  // Required options come before the positionals, whatever order they were defined in.
  for (const ArgDef* arg : args) {
    if (!arg->is_positional() && arg->is_required() && !arg->is_hidden()) {
      usage += " " + arg_display(*arg);
    }
  }
  for (const ArgDef* arg : chain.positionals()) {
    if (!arg->is_hidden()) usage += " " + positional_usage(*arg);
  }
  const CommandDef& command = chain.command();
  // The placeholder depends on the help subcommand being there; angle brackets mark a required
  // subcommand, square ones an optional one.
  if (command.has_help_subcommand()) {
    usage += command.is_subcommand_required() ? " <COMMAND>" : " [COMMAND]";
  }
  return usage;
}

std::string version_text(const CommandChain& chain) {
  const CommandDef& command = chain.command();
  // Without a version the name stands alone, still ended by a line feed.
  if (!command.version()) return command.name() + "\n";
  return command.name() + " " + *command.version() + "\n";
}

}  // namespace zib::platform::cli
