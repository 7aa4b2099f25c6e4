#include "kelmor/src/cli/kelmor_cli.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "kelmor/src/cli/cli_names.hpp"

namespace zib::kelmor::cli {
namespace {

using CommandReader = Expected<KelmorCommand, ParseError> (*)(const Matches&);

// Builds a command's record and wraps it in that command's alternative.
template <typename Record, Expected<Record, ParseError> (*Read)(const Matches&)>
Expected<KelmorCommand, ParseError> read_as_command(const Matches& matches) {
  Expected<Record, ParseError> record = Read(matches);
  if (!record) return Unexpected(std::move(record.error()));
  return KelmorCommand(std::in_place_type<Record>, std::move(*record));
}

struct CommandRow {
  std::string_view name;
  std::string_view about;
  CommandDef (*define)();
  CommandReader read;
};

constexpr std::string_view kServeLongAbout =
    "Start MCP server\n"
    "\n"
    "SSE is same-host only. After binding, it prints a fresh Bearer token once to stderr. Every "
    "HTTP request must send it in the Authorization header. The Host header must be exact "
    "loopback plus the configured port. Native clients may omit the Origin header; when present, "
    "the Origin header must be the matching HTTP loopback origin and port.";

// The command list, in order: the first thirteen are the high-level
// commands, the other eight the capability and utility commands.
const auto kCommands = std::to_array<CommandRow>({
    {"cp", "Copy local files, Kelmor files, or folders", cp_command,
     read_as_command<CpArgs, cp_args_from_matches>},
    {"mv", "Move files or folders by copy plus source delete", mv_command,
     read_as_command<MvArgs, mv_args_from_matches>},
    {"sync", "Synchronize source and destination incrementally", sync_command,
     read_as_command<SyncArgs, sync_args_from_matches>},
    {"crt", "Create an instance or space", crt_command,
     read_as_command<CreateArgs, crt_args_from_matches>},
    {"del", "Delete an instance or space", del_command,
     read_as_command<DeleteArgs, del_args_from_matches>},
    {"rm", "Delete a file or folder", rm_command, read_as_command<RmArgs, rm_args_from_matches>},
    {"ls", "List instances, spaces, files, or folders", ls_command,
     read_as_command<LsArgs, ls_args_from_matches>},
    {"stat", "Show instance, space, file, or folder metadata", stat_command,
     read_as_command<StatArgs, stat_args_from_matches>},
    {"du", "Calculate file size statistics for a folder", du_command,
     read_as_command<DuArgs, du_args_from_matches>},
    {"find", "Find files by name, size, or mtime", find_command,
     read_as_command<FindArgs, find_args_from_matches>},
    {"cat", "Stream file content", cat_command, read_as_command<CatArgs, cat_args_from_matches>},
    {"put", "Upload stdin to a file", put_command, read_as_command<PutArgs, put_args_from_matches>},
    {"mkdir", "Create a folder", mkdir_command,
     read_as_command<MkdirArgs, mkdir_args_from_matches>},
    {"capabilities", "Discover CLI capabilities", capabilities_command,
     read_as_command<CapabilitiesArgs, capabilities_args_from_matches>},
    {"api", "Inspect API metadata", api_command, read_as_command<ApiArgs, api_args_from_matches>},
    {"config", "Configuration management", config_command,
     read_as_command<ConfigCommand, config_command_from_matches>},
    {"completion", "Generate shell completion", completion_command,
     read_as_command<CompletionArgs, completion_args_from_matches>},
    {"serve", "Start MCP server", serve_command,
     read_as_command<ServeArgs, serve_args_from_matches>},
    {"skill", "Manage/export skill metadata", skill_command,
     read_as_command<SkillCommand, skill_command_from_matches>},
    {"doctor", "Environment diagnostics", doctor_command,
     read_as_command<DoctorArgs, doctor_args_from_matches>},
    {"auth", "Inspect or manage Kelmor authentication", auth_command,
     read_as_command<AuthCommand, auth_command_from_matches>},
});

}  // namespace

void augment_kelmor_subcommands(CommandDef& command) {
  for (const CommandRow& row : kCommands) {
    CommandDef sub = row.define();
    sub.about(std::string(row.about));
    // The list's texts win over whatever the record's definition set.
    if (row.name == "serve") {
      sub.long_about(std::string(kServeLongAbout));
    } else {
      sub.clear_long_about();
    }
    command.subcommand(std::move(sub));
  }
}

Expected<KelmorCommand, ParseError> kelmor_command_from_matches(const Matches& matches) {
  std::optional<std::string> name = matches.subcommand_name();
  const Matches* sub = matches.subcommand_matches();
  if (!name || sub == nullptr) return Unexpected(missing_subcommand_error());
  for (const CommandRow& row : kCommands) {
    if (row.name == *name) return row.read(*sub);
  }
  return Unexpected(unrecognized_subcommand_error(*name));
}

}  // namespace zib::kelmor::cli
