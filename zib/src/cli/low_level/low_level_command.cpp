#include "zib/src/cli/low_level/low_level_command.hpp"

#include <utility>

namespace zib::jovzib::cli {

void augment_low_level_groups(platform::cli::CommandDef& command) {
  for (const GroupRow& group : low_level_groups()) command.subcommand(group_command(group));
}

bool augment_low_level_group(platform::cli::CommandDef& command, std::string_view name) {
  for (const GroupRow& group : low_level_groups()) {
    if (group.name != name) continue;
    command.subcommand(group_command(group));
    return true;
  }
  return false;
}

bool is_low_level_group_name(std::string_view name) {
  return find_low_level_group(name) != nullptr;
}

platform::Expected<LowLevelCommand, platform::cli::ParseError> low_level_command_from_matches(
    std::string_view group, const platform::cli::Matches& group_matches) {
  const GroupRow* row = find_low_level_group(group);
  if (row == nullptr) {
    return platform::Unexpected(platform::cli::make_parse_error(
        platform::cli::ParseErrorKind::InvalidSubcommand,
        "the subcommand '" + std::string(group) + "' wasn't recognized"));
  }
  LowLevelCommand command;
  command.family = row->family;
  command.group = row->name;
  std::optional<std::string> name = group_matches.subcommand_name();
  const platform::cli::Matches* action_matches = group_matches.subcommand_matches();
  if (!name || action_matches == nullptr) return command;
  const ActionRow* action = find_low_level_action(*row, *name);
  if (action == nullptr) return command;
  auto args = read_action_args(*action, *action_matches);
  if (!args) return platform::Unexpected(std::move(args.error()));
  command.action = action->name;
  command.args = std::move(*args);
  return command;
}

std::string low_level_command_path(const LowLevelCommand& command) {
  std::string path = "jov-zib " + command.group;
  if (!command.action.empty()) path += " " + command.action;
  return path;
}

}  // namespace zib::jovzib::cli
