/*
 * Ties the words of this command line to typed option records through one table, kCommands. Each
 * row joins a name and its help to a function that defines the options and one that reads the
 * parsed matches into a record. The augment functions hand the table to the parser, and
 * zib_cli_command_from_matches reads the result through the same table. zib_cli_command_path goes
 * the other way, from a record to its label, and relies on rows and variant alternatives having
 * the same order. public_zib_cli_command works on example text only and does not use the table.
 */
#include "zibcli/src/cli/zib_cli_command.hpp"

#include <array>
#include <span>
#include <utility>

#include "agent/utility_records.hpp"
#include "platform/cli/record_fields.hpp"
#include "platform/cli/command_list.hpp"

namespace zib::zibcli::cli {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::ParseError;
using namespace jovzib::cli;  // the shared option records

// Starts every label that zib_cli_command_path builds, also where the help texts below write
// "zib-cli".
constexpr std::string_view kSetWord = "zib";

constexpr std::string_view kServeExamples =
    "Examples:\n"
    "  zib serve --mcp\n"
    "  zib serve --mcp --transport sse --port 9090\n"
    "  zib serve --mcp --dry-run --output json\n"
    "\n"
    "MCP usage:\n"
    "  Tool names come from skills, e.g. `zib_ls` for `zib ls` and `zib_cp` for `zib cp`.\n"
    "  `tools/call` plans by default; pass argument `execute: true` to run the underlying CLI "
    "command.";

// Adjacent literals join into one string, so a printed line ends only at "\n". The fish line is
// split in the source but must print as one command, which is why its first part ends in a blank.
constexpr std::string_view kCompletionExamples =
    "Examples:\n"
    "  zib-cli completion bash\n"
    "  zib-cli completion zsh\n"
    "  zib-cli completion fish\n"
    "\n"
    "Install examples:\n"
    "  zib-cli completion bash --output json | jq -r '.data.script' > ~/.zib-completion.bash\n"
    "  echo 'source ~/.zib-completion.bash' >> ~/.bashrc\n"
    "  mkdir -p ~/.zfunc\n"
    "  zib-cli completion zsh --output json | jq -r '.data.script' > ~/.zfunc/_zib\n"
    "  echo 'fpath=(~/.zfunc $fpath); autoload -Uz compinit && compinit' >> ~/.zshrc\n"
    "  mkdir -p ~/.config/fish/completions && zib-cli completion fish --output json | jq -r "
    "'.data.script' > ~/.config/fish/completions/zib.fish\n"
    "  zib-cli completion powershell --output json | jq -r '.data.script' >> $PROFILE";

constexpr std::string_view kSkillExamples =
    "Examples:\n"
    "  zib-cli skill list\n"
    "  zib-cli skill list --language zh\n"
    "  zib-cli skill export --name zib_ls --dir ./zib-skills\n"
    "  zib-cli skill export --language zh --dir ./zib-skills-zh\n"
    "  zib-cli skill export --dir ./zib-skills --dry-run --output json\n"
    "\n"
    "Notes:\n"
    "  Export writes dir/SKILL.md plus dir/{domain}/{skill_name}/SKILL.md and refuses to "
    "overwrite existing files.\n"
    "  Use --language zh to generate Chinese Markdown skill docs.\n"
    "  Use --dry-run to preview target paths and conflicts without creating files.";

using ZibCliCommandRow = platform::cli::CommandRow<ZibCliCommand>;

// Binds a record type and its reader at compile time, giving the function a table row stores. The
// reader must have exactly the signature named here, so pairing a record with the reader of
// another one does not compile.
template <typename Record, Expected<Record, ParseError> (*Read)(const Matches&)>
constexpr auto read_as_command = platform::cli::read_as_command<ZibCliCommand, Record, Read>;

// The texts in which this set's `serve`, `completion` and `skill` differ
// from the object-storage set's.
const UtilityTexts& zib_cli_utility_texts() {
  // Built on the first call and then kept, so the returned reference stays valid. The values go in
  // by position: swapping two of the example texts would still compile but show them under the
  // wrong command.
  static const UtilityTexts texts{kServeExamples, kCompletionExamples, kSkillExamples,
                                  "Export skills as Markdown SKILL.md directories",
                                  "./zib-skills"};
  return texts;
}

// Each of these three takes the shared option definitions and binds this set's texts to them. The
// texts come in as a function because they are a template argument, and the result fits the
// table's augment column like the plain functions there.
constexpr auto completion_augment =
    augment_with_texts<zib_completion_args_augment, zib_cli_utility_texts>;
constexpr auto serve_augment = augment_with_texts<zib_serve_args_augment, zib_cli_utility_texts>;
constexpr auto skill_augment = augment_with_texts<zib_skill_command_augment, zib_cli_utility_texts>;

// Rows must stand in the order of the alternatives of ZibCliCommand, because zib_cli_command_path
// uses the variant's index as a row number. RmArgs, for example, is alternative 4, and "rm" is row
// 4 counted from zero. A new command goes to the same place in both lists; otherwise labels would
// name the wrong command.
const auto kCommands = std::to_array<ZibCliCommandRow>({
    {"cp", "Copy local files, ZIB objects, or prefixes", zib_cp_args_augment,
     read_as_command<CpArgs, zib_cp_args_from_matches>},
    {"mv", "Move files or objects by copy plus source delete", zib_mv_args_augment,
     read_as_command<MvArgs, zib_mv_args_from_matches>},
    {"sync", "Synchronize source and destination incrementally", zib_sync_args_augment,
     read_as_command<SyncArgs, zib_sync_args_from_matches>},
    {"mkdir", "Create a folder marker", zib_mkdir_args_augment,
     read_as_command<MkdirArgs, zib_mkdir_args_from_matches>},
    {"rm", "Delete objects or prefixes", augment_zib_cli_rm_args,
     read_as_command<RmArgs, zib_cli_rm_args_from_matches>},
    {"ls", "List object prefixes or objects within a bucket", zib_ls_args_augment,
     read_as_command<LsArgs, zib_ls_args_from_matches>},
    {"stat", "Show bucket or object metadata", zib_stat_args_augment,
     read_as_command<StatArgs, zib_stat_args_from_matches>},
    {"du", "Calculate object size statistics for a prefix", zib_du_args_augment,
     read_as_command<DuArgs, zib_du_args_from_matches>},
    {"find", "Find objects by name, size, or mtime", zib_find_args_augment,
     read_as_command<FindArgs, zib_find_args_from_matches>},
    {"cat", "Stream object content", zib_cat_args_augment,
     read_as_command<CatArgs, zib_cat_args_from_matches>},
    {"put", "Upload stdin to an object", zib_put_args_augment,
     read_as_command<PutArgs, zib_put_args_from_matches>},
    {"presign", "Generate a presigned URL", zib_presign_args_augment,
     read_as_command<PresignArgs, zib_presign_args_from_matches>},
    {"capabilities", "Discover CLI capabilities", zib_capabilities_args_augment,
     read_as_command<CapabilitiesArgs, agent::capabilities_args_from_matches>},
    {"api", "Guarded API metadata and dry-run planning utility", zib_api_args_augment,
     read_as_command<ApiArgs, agent::api_args_from_matches>},
    {"config", "Configuration management", zib_config_command_augment,
     read_as_command<ConfigCommand, zib_config_command_from_matches>},
    {"completion", "Generate shell completion", completion_augment,
     read_as_command<CompletionArgs, agent::completion_args_from_matches>},
    {"serve", "Start or plan MCP serving", serve_augment,
     read_as_command<ServeArgs, zib_serve_args_from_matches>},
    {"skill", "Manage/export skill metadata", skill_augment,
     read_as_command<SkillCommand, zib_skill_command_from_matches>},
    {"doctor", "Environment diagnostics", zib_doctor_args_augment,
     read_as_command<DoctorArgs, zib_doctor_args_from_matches>},
});

}  // namespace

void augment_zib_cli_subcommands(CommandDef& command) {
  platform::cli::add_listed_commands<ZibCliCommand>(command, kCommands);
}

void augment_zib_cli_subcommands_reached_by(CommandDef& command,
                                            std::optional<std::string_view> first_word) {
  // Uses the same rows as the full listing, so a command reached by its first word has the same
  // name, help and readers.
  platform::cli::add_listed_commands_reached_by<ZibCliCommand>(command, kCommands, first_word);
}

Expected<ZibCliCommand, ParseError> zib_cli_command_from_matches(const Matches& matches) {
  // Reads through the table the options were defined from, so the matches should come from a
  // command filled by one of the two functions above.
  return platform::cli::read_listed_command<ZibCliCommand>(kCommands, matches);
}

// Three commands need more than their own word: api adds its group and action, config and skill
// add their subcommand. They are handled first, and every other record falls through to the table
// lookup at the end.
std::string zib_cli_command_path(const ZibCliCommand& command) {
  std::string path = std::string(kSetWord) + " ";
  // Group and action are copied as parsed; nothing here checks that such an API exists.
  if (const auto* api = std::get_if<ApiArgs>(&command)) {
    return path + "api " + api->group + " " + api->action;
  }
  if (const auto* config = std::get_if<ConfigCommand>(&command)) {
    // A config command can be parsed without a subcommand; its label is then just "zib config",
    // and the dereference below is not reached.
    if (!config->subcommand) return path + "config";
    return path + "config " + std::string(agent::config_action_word(*config->subcommand));
  }
  if (const auto* skill = std::get_if<SkillCommand>(&command)) {
    return path + "skill " + std::string(agent::skill_action_word(skill->subcommand));
  }
  // The index picks the row: PresignArgs is alternative 11, row 11 is "presign", and the label
  // becomes "zib presign".
  return path + std::string(kCommands[command.index()].name);
}

std::string public_zib_cli_command(std::string_view example, std::string_view prefix) {
  // Every form ends in a blank, so only whole words match, and no text can start with two of the
  // forms; their order does not matter. With the prefix "p", "zib-cli rm x" becomes "p rm x",
  // while "zibtool x" stays as it is. Only the start is rewritten, not a later mention, such as
  // one after a pipe.
  for (std::string_view form : {"zib ", "zib-cli ", "jov-storage-uni-cli zib "}) {
    if (example.starts_with(form)) {
      return std::string(prefix) + " " + std::string(example.substr(form.size()));
    }
  }
  return std::string(example);
}

}  // namespace zib::zibcli::cli
