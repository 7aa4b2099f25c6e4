#include "zib/src/cli/utility_options.hpp"

#include <utility>
#include <vector>

#include "platform/cli/option_rows.hpp"
#include "platform/cli/record_fields.hpp"
#include "zib/src/cli/shared_rows.hpp"
#include "zib/src/cli/utility_command_texts.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::ArgGroup;
using platform::cli::CommandDef;
using platform::cli::FieldReader;
using platform::cli::Matches;
using platform::cli::OptionKind;
using platform::cli::ParseError;

using namespace platform::cli::row_kinds;

// The endpoint addresses that the config examples show.
#define ZIB_BEIJING_ENDPOINT "https://zib-cn-beijing.example.net"
#define ZIB_TEST_ENDPOINT "https://zib-test.example.net"
#define ZIB_BEIJING_CONTROL "https://zib-control-cn-beijing.example.net"
#define ZIB_SHANGHAI_CONTROL "https://zib-control-cn-shanghai.example.net"

constexpr std::string_view kCapabilitiesExamples =
    "Examples:\n"
    "  jov-zib-cli capabilities\n"
    "  jov-zib-cli capabilities --view full\n"
    "  jov-zib-cli capabilities --group high_level\n"
    "  jov-zib-cli capabilities --search \"sync\"";

constexpr std::string_view kApiExamples =
    "Examples:\n"
    "  jov-zib-cli api object list --describe\n"
    "  jov-zib-cli api bucket lifecycle --dry-run --request "
    "'{\"method\":\"GET\",\"endpoint_rule\":\"bucket\",\"bucket\":\"mybucket\",\"query\":{"
    "\"lifecycle\":\"\"}}'\n"
    "  jov-zib-cli api object put --force --dry-run --request "
    "'{\"method\":\"PUT\",\"endpoint_rule\":\"object\",\"bucket\":\"mybucket\",\"key\":\"hello."
    "json\",\"headers\":{\"content-type\":\"application/json\"},\"body\":{\"hello\":\"world\"}}'\n"
    "  jov-zib-cli api object delete --force --request "
    "'{\"method\":\"DELETE\",\"endpoint_rule\":\"object\",\"bucket\":\"mybucket\",\"key\":\"old."
    "txt\"}'";

constexpr std::string_view kDoctorExamples =
    "Examples:\n"
    "  jov-zib-cli doctor\n"
    "  jov-zib-cli doctor --check auth\n"
    "  jov-zib-cli doctor --check permissions --bucket mybucket\n"
    "  jov-zib-cli doctor --check principles";

constexpr std::string_view kServeExamples =
    "Examples:\n"
    "  jov-zib-cli serve --mcp\n"
    "  jov-zib-cli serve --mcp --transport sse --port 9090\n"
    "  jov-zib-cli serve --mcp --dry-run --output json\n"
    "\n"
    "MCP usage:\n"
    "  Tool names come from skills, e.g. `jov_zib_ls` for `jov-zib ls` and "
    "`jov_zib_bucket_create` for `jov-zib bucket create`.\n"
    "  `tools/call` plans by default; pass argument `execute: true` to run the underlying CLI "
    "command.";

constexpr std::string_view kCompletionExamples =
    "Examples:\n"
    "  jov-zib-cli completion bash\n"
    "  jov-zib-cli completion zsh\n"
    "  jov-zib-cli completion fish\n"
    "\n"
    "Install examples:\n"
    "  jov-zib-cli completion bash --output json | jq -r '.data.script' > "
    "~/.jov-zib-completion.bash\n"
    "  echo 'source ~/.jov-zib-completion.bash' >> ~/.bashrc\n"
    "  mkdir -p ~/.zfunc\n"
    "  jov-zib-cli completion zsh --output json | jq -r '.data.script' > ~/.zfunc/_jov-zib\n"
    "  echo 'fpath=(~/.zfunc $fpath); autoload -Uz compinit && compinit' >> ~/.zshrc\n"
    "  mkdir -p ~/.config/fish/completions && jov-zib-cli completion fish --output json | jq -r "
    "'.data.script' > ~/.config/fish/completions/jov-zib.fish\n"
    "  jov-zib-cli completion powershell --output json | jq -r '.data.script' >> $PROFILE";

constexpr std::string_view kSkillExamples =
    "Examples:\n"
    "  jov-zib-cli skill list\n"
    "  jov-zib-cli skill list --language zh\n"
    "  jov-zib-cli skill export\n"
    "  jov-zib-cli skill export --name cp --dir ./jov-zib-skills\n"
    "  jov-zib-cli skill export --language zh --dir ./jov-zib-skills-zh\n"
    "  jov-zib-cli skill export --name \"jov-zib bucket create\" --dir ./jov-zib-skills\n"
    "\n"
    "Notes:\n"
    "  Export writes dir/SKILL.md plus dir/{domain}/{skill_name}/SKILL.md and refuses to "
    "overwrite existing files.\n"
    "  Use --language zh to generate Chinese Markdown skill docs.\n"
    "  Use --dry-run to preview target paths and conflicts without creating files.";

constexpr std::string_view kConfigExamples =
    "Examples:\n"
    "  jov-zib-cli config init\n"
    "  jov-zib-cli config init --profile staging\n"
    "  jov-zib-cli config show\n"
    "  jov-zib-cli config set region cn-beijing\n"
    "  jov-zib-cli config set endpoint " ZIB_BEIJING_ENDPOINT "\n"
    "  jov-zib-cli config set endpoint " ZIB_TEST_ENDPOINT " --profile dev\n"
    "  jov-zib-cli config set control_endpoint " ZIB_BEIJING_CONTROL "\n"
    "  jov-zib-cli config set max_retry_count 3\n"
    "  jov-zib-cli config set requesttimeout 300";

constexpr std::string_view kConfigInitExamples =
    "Examples:\n"
    "  jov-zib-cli config init\n"
    "  jov-zib-cli config init --profile staging\n"
    "\n"
    "This command creates the shared and active binary sections. jov-zib writes the cn-beijing "
    "production endpoint pair; QavrZIB zib leaves region, endpoint, and PSM unset.";

constexpr std::string_view kConfigShowExamples =
    "Examples:\n"
    "  jov-zib-cli config show\n"
    "  jov-zib-cli config show --output json\n"
    "\n"
    "Output redacts secrets and annotates where each value comes from, for example `[default]`, "
    "`[default.jov-zib]`, env, cli, or derived from endpoint.";

constexpr std::string_view kConfigSetExamples =
    "Supported KEY values:\n"
    "  region                      -> write to [active-profile]\n"
    "  access_key_id / secret_access_key / security_token -> write to the active ZIB binary "
    "credentials\n"
    "  endpoint                    -> write to [active-profile.jov-zib] or [active-profile.zib]\n"
    "  psm / idc / cluster / addr_family (zib only) -> write to [active-profile.zib]\n"
    "  control_endpoint (jov-zib only) -> write to [active-profile.jov-zib]\n"
    "  account_id                  -> write to [active-profile.jov-zib]\n"
    "  checkpoint_dir / progress_enabled -> write to the active ZIB binary section\n"
    "  max_retry_count / requesttimeout / connecttimeout / maxconnections -> write to the active "
    "ZIB binary section\n"
    "  <profile>.region            -> write to [<profile>]\n"
    "  <profile>.endpoint          -> write to the active ZIB binary section\n"
    "  <profile>.psm (zib only)    -> write to [<profile>.zib]\n"
    "  <profile>.control_endpoint (jov-zib only) -> write to [<profile>.jov-zib]\n"
    "  <profile>.account_id        -> write to [<profile>.jov-zib]\n"
    "  <profile>.jov-zib.endpoint   -> write to [<profile>.jov-zib]\n"
    "  <profile>.zib.psm           -> write to [<profile>.zib]\n"
    "  <profile>.access_key_id / secret_access_key -> explicitly write shared credentials to "
    "[<profile>]\n"
    "\n"
    "Examples:\n"
    "  jov-zib-cli config set region cn-beijing\n"
    "  jov-zib-cli config set access_key_id AKxxx\n"
    "  jov-zib-cli config set endpoint " ZIB_BEIJING_ENDPOINT "\n"
    "  jov-zib-cli config set endpoint " ZIB_TEST_ENDPOINT " --profile dev\n"
    "  jov-zib-cli config set control_endpoint " ZIB_BEIJING_CONTROL "\n"
    "  jov-zib-cli config set account_id 2100000001\n"
    "  jov-zib-cli config set max_retry_count 3\n"
    "  jov-zib-cli config set requesttimeout 300\n"
    "  jov-zib-cli config set staging.region cn-shanghai\n"
    "  jov-zib-cli config set staging.control_endpoint " ZIB_SHANGHAI_CONTROL;

#undef ZIB_BEIJING_ENDPOINT
#undef ZIB_TEST_ENDPOINT
#undef ZIB_BEIJING_CONTROL
#undef ZIB_SHANGHAI_CONTROL

constexpr std::string_view kProfileLongHelp =
    "Profile name to initialize (defaults to `default`).\n"
    "\n"
    "The command creates both the shared section `[profile]` and the active binary section "
    "(`[profile.jov-zib]` or `[profile.zib]`). Only jov-zib writes network defaults.";

constexpr std::string_view kKeyLongHelp =
    "Configuration key to set.\n"
    "\n"
    "Common keys include:\n"
    "  - region\n"
    "  - endpoint\n"
    "  - psm / idc / cluster / addr_family (zib only)\n"
    "  - control_endpoint (jov-zib only)\n"
    "  - account_id\n"
    "  - access_key_id\n"
    "  - secret_access_key\n"
    "  - max_retry_count\n"
    "  - requesttimeout\n"
    "  - connecttimeout\n"
    "  - maxconnections\n"
    "\n"
    "Three path forms are supported:\n"
    "  - active profile key: `region` (uses `--profile`, defaulting to `default`)\n"
    "  - named profile: `staging.region`\n"
    "  - binary override: `staging.jov-zib.endpoint` or `staging.zib.psm`\n"
    "\n"
    "Bare AK/SK credential keys are written to the current command surface: "
    "`[active-profile.jov-zib]` for `jov-zib` and `[active-profile.zib]` for `zib`. Use an "
    "explicit `<profile>.access_key_id` or other two-segment credential key only when shared ZIB "
    "credentials are intended. For `jov-zib`, an `endpoint` / `control_endpoint` / `account_id` / "
    "HTTP tuning key without an explicit binary qualifier is written to `[active-profile.jov-zib]` "
    "by default. For `zib`, `endpoint` and PSM keys are written to `[active-profile.zib]`; the "
    "`zib` entry rejects `control_endpoint` because only `jov-zib` has a control plane endpoint.";

constexpr platform::cli::OptionRow kCapabilitiesRows[] = {
    {.id = "view", .kind = kValue,
     .help = "View: groups (default \u2014 group summary with command counts), text (one-line "
             "summaries: `<command>\\t<description>`), compact (capability rows without "
             "parameters), full (capability rows + parameters + command tree). `tree` is "
             "accepted as a legacy alias for `compact`",
     .default_value = "groups"},
    {.id = "group", .kind = kValue, .help = "Filter by command group"},
    {.id = "search", .kind = kValue, .help = "Search keywords"},
    {.id = "layer", .kind = kValue, .help = "Filter by layer"},
};

constexpr platform::cli::OptionRow kApiRows[] = {
    {.id = "group", .kind = kPositional, .help = "API group", .required = true},
    {.id = "action", .kind = kPositional, .help = "API action", .required = true},
    {.id = "request", .kind = kValue, .help = "Raw request contract (inline JSON or file://path)"},
    {.id = "describe", .kind = kFlag, .help = "Show API description"},
    {.id = "force", .kind = kFlag, .help = "Allow non-idempotent raw API execution"},
};

constexpr platform::cli::OptionRow kCompletionRows[] = {
    {.id = "shell", .kind = kPositional, .help = "Shell type", .required = true},
};

constexpr platform::cli::OptionRow kServeRows[] = {
    {.id = "mcp", .kind = kFlag, .help = "Enable MCP server"},
    {.id = "transport", .kind = kValue, .help = "Transport: stdio or sse",
     .default_value = "stdio", .values = serve_transport_values},
    {.id = "port", .kind = kValue, .help = "Port for SSE transport", .default_value = "8080",
     .parser = u16_parser},
};

constexpr platform::cli::OptionRow kDoctorRows[] = {
    {.id = "check", .kind = kValue,
     .help = "Check a specific module: auth, config, registry, permissions, region, network, "
             "version, mcp, principles, completion"},
    {.id = "bucket", .kind = kValue, .help = "Bucket name (used with --check permissions)"},
    {.id = "live_network", .kind = kFlag,
     .help = "[G6] Probe the configured ZIB endpoint with a real HTTPS request and record "
             "latency. Off by default to keep `jov-zib doctor` fully offline-safe",
     .default_value = "false"},
    {.id = "network_timeout_ms", .kind = kValue,
     .help = "[G6] Timeout (milliseconds) for the live network probe. Only used when "
             "--live-network is set",
     .default_value = "3000", .parser = u64_parser},
};

constexpr platform::cli::OptionRow kConfigInitRows[] = {
    {.id = "profile", .kind = kValue,
     .help = "Profile name to initialize (defaults to `default`)", .long_help = kProfileLongHelp},
};

constexpr platform::cli::OptionRow kConfigSetRows[] = {
    {.id = "key", .kind = kPositional,
     .help = "Configuration key, e.g. `region`, `endpoint`, `account_id`, or `staging.endpoint`",
     .required = true, .long_help = kKeyLongHelp},
    {.id = "value", .kind = kPositional,
     .help = "Configuration value; `-` reads it from standard input (recommended for secrets)",
     .required = true,
     .long_help = "Value to write into the configuration file. Credential fields are encrypted "
                  "at rest and automatically redacted by `show`. Give `-` to read the value from "
                  "standard input, so a secret never appears in shell history or the process "
                  "list: `printf '%s' \"$SECRET\" | jov-zib config set secret_access_key -`."},
};

CommandDef subcommand(std::string_view name, std::string about, std::span<const platform::cli::OptionRow> rows,
                      std::string record, std::string_view after_help) {
  CommandDef command{std::string(name)};
  command.about(std::move(about));
  define_option_set(command, rows, std::move(record), after_help);
  return command;
}

}  // namespace

const UtilityTexts& jov_zib_utility_texts() {
  static const UtilityTexts texts{kServeExamples, kCompletionExamples, kSkillExamples,
                                  "Export skills to local directory", "./jov-zib-skills"};
  return texts;
}

void zib_capabilities_args_augment(CommandDef& command) {
  define_option_set(command, kCapabilitiesRows, "CapabilitiesArgs", kCapabilitiesExamples);
}

void zib_api_args_augment(CommandDef& command) {
  define_option_set(command, kApiRows, "ApiArgs", kApiExamples);
}

void zib_config_command_augment(CommandDef& command) {
  command.group(ArgGroup{"ConfigCommand", {}, true, false});
  command.subcommand(subcommand(agent::kConfigInitWord,
                                "Initialize the selected profile. jov-zib writes Beijing network "
                                "defaults; QavrZIB zib leaves region, endpoint, and PSM unset",
                                kConfigInitRows, "Init", kConfigInitExamples));
  command.subcommand(subcommand(agent::kConfigShowWord, "Show current configuration (redacted)", {}, "Show",
                                kConfigShowExamples));
  command.subcommand(
      subcommand(agent::kConfigSetWord, "Set a configuration value", kConfigSetRows, "Set", kConfigSetExamples));
  command.after_help(std::string(kConfigExamples));
}

Expected<ConfigCommand, ParseError> zib_config_command_from_matches(const Matches& matches) {
  return agent::config_command_from_matches<ConfigCommand>(matches);
}

void zib_completion_args_augment(CommandDef& command, const UtilityTexts& texts) {
  define_option_set(command, kCompletionRows, "CompletionArgs", texts.completion_examples);
}

void zib_serve_args_augment(CommandDef& command, const UtilityTexts& texts) {
  define_option_set(command, kServeRows, "ServeArgs", texts.serve_examples);
}

Expected<ServeArgs, ParseError> zib_serve_args_from_matches(const Matches& matches) {
  ServeArgs args;
  FieldReader read(matches);
  args.mcp = read.flag("mcp");
  args.transport = read.required_text("transport");
  args.port = static_cast<std::uint16_t>(read.required_unsigned("port", UINT16_MAX));
  return read.finish(std::move(args));
}

void zib_skill_command_augment(CommandDef& command, const UtilityTexts& texts) {
  command.group(ArgGroup{"SkillCommand", {}, true, false});
  const platform::cli::OptionRow list_rows[] = {agent::skill_language_row()};
  CommandDef list = subcommand(agent::kSkillListWord, "List all built-in skills", list_rows, "List", {});
  list.hidden_alias("ls");
  command.subcommand(std::move(list));
  const platform::cli::OptionRow export_rows[] = {
      {.id = "name", .kind = kValue, .help = {}},
      {.id = "dir", .kind = kValue, .help = "Output directory",
       .default_value = texts.skill_default_dir},
      agent::skill_language_row(),
  };
  command.subcommand(
      subcommand(agent::kSkillExportWord, std::string(texts.skill_export_about), export_rows, "Export", {}));
  command.subcommand_required().arg_required_else_help();
  command.after_help(std::string(texts.skill_examples));
}

Expected<SkillCommand, ParseError> zib_skill_command_from_matches(const Matches& matches) {
  return agent::skill_command_from_matches<SkillCommand, SkillExport>(matches);
}

void zib_doctor_args_augment(CommandDef& command) {
  define_option_set(command, kDoctorRows, "DoctorArgs", kDoctorExamples);
  command.about(std::string(utility_command_texts("doctor").summary));
}

Expected<DoctorArgs, ParseError> zib_doctor_args_from_matches(const Matches& matches) {
  DoctorArgs args;
  FieldReader read(matches);
  args.check = read.text("check");
  args.bucket = read.text("bucket");
  args.live_network = read.flag("live_network");
  args.network_timeout_ms = read.required_unsigned("network_timeout_ms", UINT64_MAX);
  return read.finish(std::move(args));
}

}  // namespace zib::jovzib::cli
