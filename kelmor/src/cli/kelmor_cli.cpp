#include "kelmor/src/cli/kelmor_cli.hpp"

#include <array>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

#include "kelmor/src/cli/cli_names.hpp"
#include "platform/cli/command_list.hpp"

namespace zib::kelmor::cli {
namespace {

using CommandRow = platform::cli::CommandRow<KelmorCommand>;
using platform::cli::define_command;

template <typename Record, Expected<Record, ParseError> (*Read)(const Matches&)>
constexpr auto read_as_command = platform::cli::read_as_command<KelmorCommand, Record, Read>;

// The command list, in order: the first thirteen are the high-level
// commands, the other eight the capability and utility commands.
const auto kCommands = std::to_array<CommandRow>({
    {"cp", "Copy local files, Kelmor files, or folders", define_command<cp_command>,
     read_as_command<CpArgs, cp_args_from_matches>},
    {"mv", "Move files or folders by copy plus source delete", define_command<mv_command>,
     read_as_command<MvArgs, mv_args_from_matches>},
    {"sync", "Synchronize source and destination incrementally", define_command<sync_command>,
     read_as_command<SyncArgs, sync_args_from_matches>},
    {"crt", "Create an instance or space", define_command<crt_command>,
     read_as_command<CreateArgs, crt_args_from_matches>},
    {"del", "Delete an instance or space", define_command<del_command>,
     read_as_command<DeleteArgs, del_args_from_matches>},
    {"rm", "Delete a file or folder", define_command<rm_command>,
     read_as_command<RmArgs, rm_args_from_matches>},
    {"ls", "List instances, spaces, files, or folders", define_command<ls_command>,
     read_as_command<LsArgs, ls_args_from_matches>},
    {"stat", "Show instance, space, file, or folder metadata", define_command<stat_command>,
     read_as_command<StatArgs, stat_args_from_matches>},
    {"du", "Calculate file size statistics for a folder", define_command<du_command>,
     read_as_command<DuArgs, du_args_from_matches>},
    {"find", "Find files by name, size, or mtime", define_command<find_command>,
     read_as_command<FindArgs, find_args_from_matches>},
    {"cat", "Stream file content", define_command<cat_command>,
     read_as_command<CatArgs, cat_args_from_matches>},
    {"put", "Upload stdin to a file", define_command<put_command>,
     read_as_command<PutArgs, put_args_from_matches>},
    {"mkdir", "Create a folder", define_command<mkdir_command>,
     read_as_command<MkdirArgs, mkdir_args_from_matches>},
    {"capabilities", "Discover CLI capabilities", define_command<capabilities_command>,
     read_as_command<CapabilitiesArgs, capabilities_args_from_matches>},
    {"api", "Inspect API metadata", define_command<api_command>,
     read_as_command<ApiArgs, api_args_from_matches>},
    {"config", "Configuration management", define_command<config_command>,
     read_as_command<ConfigCommand, config_command_from_matches>},
    {"completion", "Generate shell completion", define_command<completion_command>,
     read_as_command<CompletionArgs, completion_args_from_matches>},
    {"serve", "Start MCP server", define_command<serve_command>,
     read_as_command<ServeArgs, serve_args_from_matches>},
    {"skill", "Manage/export skill metadata", define_command<skill_command>,
     read_as_command<SkillCommand, skill_command_from_matches>},
    {"doctor", "Environment diagnostics", define_command<doctor_command>,
     read_as_command<DoctorArgs, doctor_args_from_matches>},
    {"auth", "Inspect or manage Kelmor authentication", define_command<auth_command>,
     read_as_command<AuthCommand, auth_command_from_matches>},
});
static_assert(std::tuple_size_v<decltype(kCommands)> == std::variant_size_v<KelmorCommand>,
              "one row per alternative, in the same order");

}  // namespace

void augment_kelmor_subcommands(CommandDef& command) {
  platform::cli::add_listed_commands<KelmorCommand>(command, kCommands);
}

void augment_kelmor_subcommands_reached_by(CommandDef& command,
                                           std::optional<std::string_view> first_word) {
  platform::cli::add_listed_commands_reached_by<KelmorCommand>(command, kCommands, first_word);
}

Expected<KelmorCommand, ParseError> kelmor_command_from_matches(const Matches& matches) {
  return platform::cli::read_listed_command<KelmorCommand>(kCommands, matches);
}

std::string_view kelmor_command_word(const KelmorCommand& command) {
  return kCommands[command.index()].name;
}

}  // namespace zib::kelmor::cli
