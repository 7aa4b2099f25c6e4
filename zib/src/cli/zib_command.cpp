/*
 * Binds each command word to a function that adds its options and a function that reads its
 * matches, in two tables that stand on either side of the low-level groups. The tables build the
 * command definition, either whole or cut down to the command that the first word names. After the
 * parse, the same lookup finds the row whose reader turns the matches into a ZibCommand. A parsed
 * command is turned back into its label by using its variant index as a table position, so the
 * rows must stay in the order of the ZibCommand alternatives.
 */
#include "zib/src/cli/zib_command.hpp"

#include <array>
#include <span>
#include <utility>

#include "platform/cli/record_fields.hpp"
#include "platform/cli/command_list.hpp"
#include "platform/text/ascii_case.hpp"
#include "zib/src/cli/high_level_texts.hpp"
#include "zib/src/cli/utility_command_texts.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::ParseError;

constexpr std::string_view kSetWord = "jov-zib";

using ZibCommandRow = platform::cli::CommandRow<ZibCommand>;

// Wraps a reader of one record type so that its result is a ZibCommand. This lets readers with
// different result types share one table column, and find_row's callers need not know which record
// a row reads.
template <typename Record, Expected<Record, ParseError> (*Read)(const Matches&)>
constexpr auto read_as_command = platform::cli::read_as_command<ZibCommand, Record, Read>;

// The texts are bound as a template argument, which leaves a function of the same shape as the
// other augment functions in the table.
constexpr auto completion_augment =
    augment_with_texts<zib_completion_args_augment, jov_zib_utility_texts>;
constexpr auto serve_augment = augment_with_texts<zib_serve_args_augment, jov_zib_utility_texts>;
constexpr auto skill_augment = augment_with_texts<zib_skill_command_augment, jov_zib_utility_texts>;

// The high-level commands, then (after the low-level groups) the utility
// commands, each with the about text that the list sets (a high-level
// command's summary line).
const auto kHighLevelCommands = std::to_array<ZibCommandRow>({
    {"cp", high_level_texts("cp").summary, zib_cp_args_augment,
     read_as_command<CpArgs, zib_cp_args_from_matches>},
    {"mv", high_level_texts("mv").summary, zib_mv_args_augment,
     read_as_command<MvArgs, zib_mv_args_from_matches>},
    {"sync", high_level_texts("sync").summary, zib_sync_args_augment,
     read_as_command<SyncArgs, zib_sync_args_from_matches>},
    {"mb", high_level_texts("mb").summary, zib_mb_args_augment, read_as_command<MbArgs, zib_mb_args_from_matches>},
    {"rb", high_level_texts("rb").summary, zib_rb_args_augment, read_as_command<RbArgs, zib_rb_args_from_matches>},
    {"mkdir", high_level_texts("mkdir").summary, zib_mkdir_args_augment,
     read_as_command<MkdirArgs, zib_mkdir_args_from_matches>},
    {"rm", high_level_texts("rm").summary, zib_rm_args_augment,
     read_as_command<RmArgs, zib_rm_args_from_matches>},
    {"ls", high_level_texts("ls").summary, zib_ls_args_augment,
     read_as_command<LsArgs, zib_ls_args_from_matches>},
    {"stat", high_level_texts("stat").summary, zib_stat_args_augment,
     read_as_command<StatArgs, zib_stat_args_from_matches>},
    {"du", high_level_texts("du").summary, zib_du_args_augment,
     read_as_command<DuArgs, zib_du_args_from_matches>},
    {"find", high_level_texts("find").summary, zib_find_args_augment,
     read_as_command<FindArgs, zib_find_args_from_matches>},
    {"cat", high_level_texts("cat").summary, zib_cat_args_augment,
     read_as_command<CatArgs, zib_cat_args_from_matches>},
    {"put", high_level_texts("put").summary, zib_put_args_augment,
     read_as_command<PutArgs, zib_put_args_from_matches>},
    {"presign", high_level_texts("presign").summary, zib_presign_args_augment,
     read_as_command<PresignArgs, zib_presign_args_from_matches>},
    {"restore", high_level_texts("restore").summary, zib_restore_args_augment,
     read_as_command<RestoreArgs, zib_restore_args_from_matches>},
});

// Row order matters here: zib_command_path finds a row from the variant index, so these rows must
// follow the alternatives that come after LowLevelCommand. A utility command added to only one of
// the two places, or at different positions, would give wrong labels.
const auto kUtilityCommands = std::to_array<ZibCommandRow>({
    {"capabilities", utility_command_texts("capabilities").summary, zib_capabilities_args_augment,
     read_as_command<CapabilitiesArgs, agent::capabilities_args_from_matches>},
    {"api", utility_command_texts("api").summary, zib_api_args_augment,
     read_as_command<ApiArgs, agent::api_args_from_matches>},
    {"config", utility_command_texts("config").summary, zib_config_command_augment,
     read_as_command<ConfigCommand, zib_config_command_from_matches>},
    {"completion", utility_command_texts("completion").summary, completion_augment,
     read_as_command<CompletionArgs, agent::completion_args_from_matches>},
    {"serve", utility_command_texts("serve").summary, serve_augment,
     read_as_command<ServeArgs, zib_serve_args_from_matches>},
    {"skill", utility_command_texts("skill").summary, skill_augment,
     read_as_command<SkillCommand, zib_skill_command_from_matches>},
    {"doctor", utility_command_texts("doctor").summary, zib_doctor_args_augment,
     read_as_command<DoctorArgs, zib_doctor_args_from_matches>},
});

// Returns null when neither table has the name, which both callers take as the sign to try the
// low-level groups. The result points into a table that lives as long as the program, so it can be
// kept or viewed as a span of one row.
const ZibCommandRow* find_row(std::string_view name) {
  if (const auto* row = platform::cli::find_command_row<ZibCommand>(kHighLevelCommands, name)) {
    return row;
  }
  return platform::cli::find_command_row<ZibCommand>(kUtilityCommands, name);
}

// The words after "jov-zib" of a utility group given an action.
std::string utility_action_path(const ZibCommand& command) {
  // The action of config is optional, so a bare "config" is a valid label; with an action the
  // second word is added, as in "config init".
  if (const auto* config = std::get_if<ConfigCommand>(&command)) {
    if (!config->subcommand) return "config";
    return "config " + std::string(agent::config_action_word(*config->subcommand));
  }
  // The command must hold a SkillCommand at this point, or std::get throws. zib_command_path
  // ensures it by calling this only for the config and skill alternatives.
  return "skill " + std::string(agent::skill_action_word(std::get<SkillCommand>(command).subcommand));
}

}  // namespace

// The low-level groups go between the two tables, which is also where LowLevelCommand stands in
// the variant.
void augment_zib_commands(CommandDef& command) {
  platform::cli::add_listed_commands<ZibCommand>(command, kHighLevelCommands);
  augment_low_level_groups(command);
  platform::cli::add_listed_commands<ZibCommand>(command, kUtilityCommands);
}

void augment_zib_commands_reached_by(CommandDef& command, std::optional<std::string_view> first_word) {
  if (first_word) {
    if (const ZibCommandRow* row = find_row(*first_word)) {
      // A span of one row lets the function that adds a whole table add a single command, so the
      // narrowed definition gets the same options as the full one.
      platform::cli::add_listed_commands<ZibCommand>(command, std::span<const ZibCommandRow>(row, 1));
      return;
    }
    // A false result means that the word names no group either. Control then falls through to the
    // full set, as it does when there is no first word, so a mistyped command is still parsed
    // against every command.
    if (augment_low_level_group(command, *first_word)) return;
  }
  augment_zib_commands(command);
}

Expected<ZibCommand, ParseError> zib_command_from_matches(const Matches& matches) {
  std::optional<std::string> name = matches.subcommand_name();
  const Matches* sub = matches.subcommand_matches();
  if (!name || sub == nullptr) return Unexpected(platform::cli::missing_subcommand_error());
  // The tables are tried before the groups, in the same order as in
  // augment_zib_commands_reached_by, so a name leads to the same command when it is defined and
  // when it is read.
  if (const ZibCommandRow* row = find_row(*name)) return row->read(*sub);
  if (is_low_level_group_name(*name)) {
    auto group = low_level_command_from_matches(*name, *sub);
    // The error is wrapped anew because the group's result has another success type than this
    // function's; the parse error itself is passed on as it is.
    if (!group) return Unexpected(std::move(group.error()));
    return ZibCommand(std::move(*group));
  }
  return Unexpected(platform::cli::unrecognized_subcommand_error(*name));
}

// Low-level commands build their whole label themselves, while the other commands get the set word
// put in front at the end.
std::string zib_command_path(const std::optional<ZibCommand>& command) {
  if (!command) return std::string(kSetWord);
  if (const auto* group = std::get_if<LowLevelCommand>(&*command)) {
    return low_level_command_path(*group);
  }
  std::string words;
  // These two are handled apart because their label has a second word, which depends on the parsed
  // action and is not in the table.
  if (std::holds_alternative<ConfigCommand>(*command) ||
      std::holds_alternative<SkillCommand>(*command)) {
    words = utility_action_path(*command);
  } else {
    // With 15 high-level rows, MkdirArgs has index 5 and takes row 5, "mkdir"; ServeArgs has index
    // 20 and takes utility row 20 - 15 - 1 = 4, "serve". Index 15 is LowLevelCommand, which has
    // already returned above, so the subtraction cannot go below zero.
    std::size_t index = command->index();
    std::size_t high_level = kHighLevelCommands.size();
    // The alternatives run: high-level commands, the low-level group, utilities.
    words = index < high_level ? std::string(kHighLevelCommands[index].name)
                               : std::string(kUtilityCommands[index - high_level - 1].name);
  }
  return std::string(kSetWord) + " " + words;
}

}  // namespace zib::jovzib::cli
