#pragma once

// The object-storage set's low-level groups: `object`, `bucket`,
// `multipart`, `turbo`, the bucket-configuration groups and the advanced
// groups, and the record a parse of one of them gives.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {

// The parsed low-level command: its family, its group (the canonical name,
// also when a hidden alias was typed), its action and the action's record.
// `action` is empty and `args` absent when the group was given alone.
struct LowLevelCommand {
  LowLevelFamily family = LowLevelFamily::Object;
  std::string group;
  std::string action;
  std::optional<ActionArgs> args;

  bool operator==(const LowLevelCommand&) const = default;
};

// Adds every low-level group, in the set's order, to the set's command.
void augment_low_level_groups(platform::cli::CommandDef& command);

// Adds only the group whose canonical name is `name`; false, and nothing
// added, when no group has that name.
bool augment_low_level_group(platform::cli::CommandDef& command, std::string_view name);

// Whether `name` (a canonical name or a hidden alias) is a low-level group.
bool is_low_level_group_name(std::string_view name);

// Reads the chosen group and action from the matches of the group's own
// level (`group_matches`, whose subcommand is the action). A group without
// an action is no error here: its handler reports it.
platform::Expected<LowLevelCommand, platform::cli::ParseError> low_level_command_from_matches(
    std::string_view group, const platform::cli::Matches& group_matches);

// The label of a parsed command, such as "jov-zib bucket head".
std::string low_level_command_path(const LowLevelCommand& command);

}  // namespace zib::jovzib::cli
