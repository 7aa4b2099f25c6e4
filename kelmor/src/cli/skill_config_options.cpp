#include "kelmor/src/cli/skill_config_options.hpp"

#include "kelmor/src/cli/action_list.hpp"
#include "kelmor/src/cli/cli_names.hpp"
#include "kelmor/src/cli/target_options.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ArgGroup;

constexpr std::string_view kSkillNotes =
    "Examples:\n"
    "  jov-kelmor-cli skill list\n"
    "  jov-kelmor-cli skill list --language zh\n"
    "  jov-kelmor-cli skill export --dir ./jov-kelmor-skills\n"
    "  jov-kelmor-cli skill export --language zh --dir ./jov-kelmor-skills-zh\n"
    "  jov-kelmor-cli skill export --name jov_kelmor_ls --dir ./jov-kelmor-skills --dry-run "
    "--output json\n"
    "\n"
    "Notes:\n"
    "  Export writes dir/SKILL.md plus dir/{domain}/{skill_name}/SKILL.md and refuses to "
    "overwrite existing files.\n"
    "  Use --language zh to generate Chinese Markdown skill docs.\n"
    "  MCP tool names match exported skill names, e.g. `jov_kelmor_ls` for `jov-kelmor ls`.";

constexpr std::string_view kConfigExamples =
    "Examples:\n"
    "  jov-kelmor-cli config init\n"
    "  jov-kelmor-cli config show\n"
    "  jov-kelmor-cli config set auth_mode unified\n"
    "  jov-kelmor-cli config set region cn-beijing\n"
    "  jov-kelmor-cli config set default.kelmor.endpoint https://kelmor-cn-beijing.example.net\n"
    "  jov-kelmor-cli config set max_retry_count 3\n"
    "  jov-kelmor-cli config set requesttimeout 300";

constexpr std::string_view kConfigSetNotes =
    "Supported KEY values:\n"
    "  auth_mode (aksk, oauth, or unified) / region / endpoint / auth_endpoint\n"
    "  access_key_id / secret_access_key / security_token\n"
    "  account_id / default_instance / default_space\n"
    "  checkpoint_dir / batch_report_dir / batch_report_format / progress_enabled\n"
    "  max_retry_count / requesttimeout / connecttimeout / maxconnections\n"
    "\n"
    "Bare access_key_id / secret_access_key / security_token keys write to "
    "[active-profile.kelmor] in credentials.toml. Unified ignores those local credentials, "
    "selects the same-name external profile, and uses `jov login`.\n"
    "\n"
    "A VALUE of `-` reads the value from standard input, so a secret never appears in shell "
    "history or the process list; the value read is never echoed.\n"
    "\n"
    "Examples:\n"
    "  jov-kelmor-cli config set auth_mode oauth\n"
    "  jov-kelmor-cli config set auth_mode unified\n"
    "  jov-kelmor-cli config set auth_endpoint https://auth.kelmor.example.net\n"
    "  jov-kelmor-cli config set access_key_id AKEXAMPLE0000000000\n"
    "  jov-kelmor-cli config set region cn-beijing\n"
    "  jov-kelmor-cli config set endpoint https://kelmor-cn-beijing.example.net\n"
    "  jov-kelmor-cli config set max_retry_count 3\n"
    "  jov-kelmor-cli config set requesttimeout 300";

void define_skill_list(CommandDef& command) {
  command.about("List available skills").hidden_alias("ls");
  command.arg(platform::cli::arg_from_row(agent::skill_language_row()));
  add_record_group(command, "List");
}

void define_skill_export(CommandDef& command) {
  command.about("Export skills as Markdown SKILL.md directories");
  command.arg(ArgDef::option("name").help("Optional skill name or domain filter"));
  command.arg(ArgDef::option("dir").default_value("./jov-kelmor-skills").help("Output directory"));
  command.arg(platform::cli::arg_from_row(agent::skill_language_row()));
  add_record_group(command, "Export");
}

// In the order of SkillAction.
constexpr ActionList<SkillAction> kSkillActions{{{
    {"list", define_skill_list},
    {"export", define_skill_export},
}}};

void define_config_init(CommandDef& command) {
  command.about("Interactive initialization");
  command.arg(ArgDef::option("profile"));
  add_record_group(command, "Init");
}

void define_config_show(CommandDef& command) { command.about("Show current configuration (redacted)"); }

void define_config_set(CommandDef& command) {
  command.about("Set a configuration value");
  command.arg(ArgDef::positional("key").required());
  command.arg(ArgDef::positional("value").required().help(
      "Configuration value; `-` reads it from standard input (recommended for secrets)"));
  add_record_group(command, "Set");
  command.after_help(std::string(kConfigSetNotes));
}

// In the order of ConfigAction.
constexpr ActionList<ConfigAction> kConfigActions{{{
    {"init", define_config_init},
    {"show", define_config_show},
    {"set", define_config_set},
}}};

}  // namespace

CommandDef skill_command() {
  CommandDef command("skill");
  command.about("Manage/export skill metadata");
  command.group(ArgGroup{"SkillCommand", {}, true, false});
  kSkillActions.add_to(command);
  command.subcommand_required().arg_required_else_help();
  command.after_help(std::string(kSkillNotes));
  return command;
}

Expected<SkillCommand, ParseError> skill_command_from_matches(const Matches& matches) {
  return agent::skill_command_from_matches<SkillCommand, SkillExport>(matches);
}

CommandDef config_command() {
  CommandDef command("config");
  command.about("Configuration management");
  command.group(ArgGroup{"ConfigCommand", {}, true, false});
  kConfigActions.add_to(command);
  command.after_help(std::string(kConfigExamples));
  return command;
}

Expected<ConfigCommand, ParseError> config_command_from_matches(const Matches& matches) {
  return agent::config_command_from_matches<ConfigCommand>(matches);
}

std::string words_after_command(const SkillCommand& command) {
  return std::string(kSkillActions.word(command.action));
}

std::string words_after_command(const ConfigCommand& command) {
  return command.action ? std::string(kConfigActions.word(*command.action)) : std::string();
}

}  // namespace zib::kelmor::cli
