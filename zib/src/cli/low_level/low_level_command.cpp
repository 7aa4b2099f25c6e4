#include "zib/src/cli/low_level/low_level_command.hpp"

namespace zib::jovzib::cli {

void augment_low_level_groups(platform::cli::CommandDef&) {}

bool is_low_level_group_name(std::string_view) { return false; }

platform::Expected<LowLevelCommand, platform::cli::ParseError> low_level_command_from_matches(
    std::string_view group, const platform::cli::Matches& group_matches) {
  LowLevelCommand command;
  command.group = std::string(group);
  if (auto action = group_matches.subcommand_name()) command.action = *action;
  return command;
}

std::string low_level_command_path(const LowLevelCommand& command) {
  std::string path = "jov-zib " + command.group;
  if (!command.action.empty()) path += " " + command.action;
  return path;
}

}  // namespace zib::jovzib::cli
