#pragma once

// The object-storage set's command tree and the record a parse of it gives:
// the fifteen high-level commands, the low-level groups (their own module)
// and the seven utility commands, in the set's order.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/src/cli/object_options.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/cli/utility_options.hpp"

namespace zib::jovzib::cli {

// One alternative per command: cp, mv, sync, mb, rb, mkdir, rm, ls, stat,
// du, find, cat, put, presign, restore; every low-level group; then
// capabilities, api, config, completion, serve, skill, doctor.
using ZibCommand =
    std::variant<CpArgs, MvArgs, SyncArgs, MbArgs, RbArgs, MkdirArgs, RmArgs, LsArgs, StatArgs,
                 DuArgs, FindArgs, CatArgs, PutArgs, PresignArgs, RestoreArgs, LowLevelCommand,
                 CapabilitiesArgs, ApiArgs, ConfigCommand, CompletionArgs, ServeArgs,
                 SkillCommand, DoctorArgs>;

// Adds the set's commands to its command definition, in order.
void augment_zib_commands(platform::cli::CommandDef& command);

// Adds the commands a parse whose first word is `first_word` can reach:
// only the command of that name (a high-level command, a utility or a
// low-level group) when the set has one, since most of the set's cost is
// its low-level options; otherwise every command, as augment_zib_commands.
void augment_zib_commands_reached_by(platform::cli::CommandDef& command,
                                     std::optional<std::string_view> first_word);

// Reads the chosen command from the matches of the set's command.
platform::Expected<ZibCommand, platform::cli::ParseError> zib_command_from_matches(
    const platform::cli::Matches& matches);

// The label of a parsed command ("jov-zib cp", "jov-zib config init",
// "jov-zib bucket head"); "jov-zib" when there is none.
std::string zib_command_path(const std::optional<ZibCommand>& command);

}  // namespace zib::jovzib::cli
