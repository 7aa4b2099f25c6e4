// The global options: their definitions and the record read from a parse.

#include "agent/global_args.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cli/value_parsers.hpp"

namespace zib::agent {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::ArgDef;
using platform::cli::ArgGroup;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::ParseError;
using platform::cli::ParseErrorKind;
using platform::cli::PossibleValue;

// Help texts with two paragraphs: the heading line, a blank line, the note.
std::string two_paragraphs(std::string_view first, std::string_view second) {
  return std::string(first) + "\n\n" + std::string(second);
}

// Builds the accepted values of `--output` from kOutputFormats, so a format added to that list is
// offered here as well. Only Markdown carries a help text; the others get an empty one.
std::vector<PossibleValue> output_format_values() {
  std::vector<PossibleValue> values;
  for (OutputFormat format : kOutputFormats) {
    std::string help = format == OutputFormat::Markdown ? std::string(kMarkdownFormatHelp) : "";
    values.emplace_back(std::string(output_format_name(format)), std::move(help));
  }
  return values;
}

// The profile has a default, which is why global_args_from_matches may treat it as required. The
// two paths have none: when neither the option nor its variable is given they stay empty in the
// record, and later code can tell that from a chosen path.
std::vector<ArgDef> profile_and_files(const GlobalArgVariables& variables) {
  std::vector<ArgDef> args;
  args.push_back(ArgDef::option("profile")
                     .short_name('P')
                     .value_name("PROFILE")
                     .default_value("default")
                     .env(std::string(variables.profile))
                     .help("Configuration profile name"));
  // A file name need not be valid UTF-8, so this option and `credentials_path` accept raw bytes
  // instead of failing the parse.
  args.push_back(ArgDef::option("config_path")
                     .value_name("PATH")
                     .allow_invalid_utf8()
                     .env("ZIB_CONFIG_PATH")
                     .help("Path to the config TOML file")
                     .long_help(two_paragraphs(
                         "Path to the config TOML file.",
                         "Defaults to `$HOME/.zib/config.toml` when omitted. The parent directory "
                         "is also used for the local encryption key that protects stored "
                         "secrets.")));
  args.push_back(ArgDef::option("credentials_path")
                     .value_name("PATH")
                     .allow_invalid_utf8()
                     .env("ZIB_CREDENTIALS_PATH")
                     .help("Path to the encrypted credentials TOML file")
                     .long_help(two_paragraphs(
                         "Path to the encrypted credentials TOML file.",
                         "Defaults to `credentials.toml` beside the effective config file.")));
  return args;
}

// None of these options has a default or an environment fallback. Once parsed, a value taken from
// a variable would look the same as one typed on the command line and would outrank the config
// file, against the order CLI, config, environment that the help text promises.
std::vector<ArgDef> service_overrides() {
  std::vector<ArgDef> args;
  args.push_back(ArgDef::option("region")
                     .short_name('r')
                     .value_name("REGION")
                     .help("Region")
                     .long_help(two_paragraphs(
                         "Region",
                         "CLI flag only. Environment region variables are read by each tool's "
                         "profile loader so they stay at the lowest precedence (CLI > Config > "
                         "Env).")));
  args.push_back(ArgDef::option("endpoint")
                     .short_name('e')
                     .value_name("ENDPOINT")
                     .help("Custom service endpoint")
                     .long_help(two_paragraphs(
                         "Custom service endpoint",
                         "CLI flag only. Environment endpoint variables are read by each tool's "
                         "profile loader so they stay at the lowest precedence.")));
  // Nothing in the definitions ties the four service-discovery options together. `--idc x` without
  // `--psm` parses and is stored, so code that reads the record has to check `psm` first.
  args.push_back(ArgDef::option("psm")
                     .value_name("PSM")
                     .help("Morvane ZIB PSM service name")
                     .long_help(two_paragraphs(
                         "Morvane ZIB PSM service name.",
                         "CLI flag only. Supported by the `zib` command surface. When omitted, "
                         "`--idc`, `--cluster`, and `--addr-family` do not enable PSM mode by "
                         "themselves.")));
  args.push_back(ArgDef::option("idc").value_name("IDC").help(
      "IDC used with PSM service discovery"));
  args.push_back(ArgDef::option("cluster").value_name("CLUSTER").help(
      "Cluster used with PSM service discovery"));
  // Both spellings are accepted but only the one with the hyphen is shown in help.
  // option_takes_value lists both too, and the two places have to stay in step.
  args.push_back(ArgDef::option("addr_family")
                     .long_name("addr-family")
                     .hidden_long_alias("addr_family")
                     .value_name("ADDR_FAMILY")
                     .help("Address family used with PSM service discovery: v4, v6, or "
                           "dual-stack"));
  args.push_back(ArgDef::option("control_endpoint")
                     .value_name("CONTROL_ENDPOINT")
                     .help("Custom control-plane endpoint")
                     .long_help(two_paragraphs(
                         "Custom control-plane endpoint",
                         "CLI flag only. Tool-specific control endpoint variables are read by the "
                         "profile loader when that tool supports control-plane operations.")));
  args.push_back(ArgDef::option("account_id")
                     .value_name("ACCOUNT_ID")
                     .help("Account ID for control-plane endpoints")
                     .long_help(two_paragraphs(
                         "Account ID for control-plane endpoints",
                         "CLI flag only. Tool-specific account ID variables are read by the "
                         "profile loader when that tool supports control-plane operations.")));
  return args;
}

std::vector<ArgDef> output_and_agent_switches(const GlobalArgVariables& variables) {
  std::vector<ArgDef> args;
  // There is no default on purpose of meaning: an empty `output` in the record says that neither
  // the option nor its variable chose a format.
  args.push_back(ArgDef::option("output")
                     .short_name('o')
                     .value_name("OUTPUT")
                     .env(std::string(variables.output))
                     .possible_values(output_format_values())
                     .help("Output format: json / xml / table / csv / yaml / markdown"));
  args.push_back(ArgDef::option("query").value_name("QUERY").help("JMESPath filter expression"));
  args.push_back(ArgDef::flag("dry_run").help(
      "Preview the effect of the command without executing it"));
  args.push_back(ArgDef::flag("describe").help(
      "Print structured self-description of the command"));
  args.push_back(ArgDef::flag("yes").short_name('y').help(
      "Auto-confirm destructive prompts in an interactive shell. In pipe (non-TTY) contexts "
      "delete-class critical operations still require `--force` plus an exact `--confirm "
      "<RESOURCE>` match"));
  args.push_back(ArgDef::option("confirm").value_name("RESOURCE").help(
      "Confirm critical delete operations by typing the exact public resource URI (for example "
      "`zib://bucket/prefix` or `kelmor://inst/space/path`). Required with `--force` in pipe "
      "(non-TTY) contexts"));
  return args;
}

// `no_color` is an option with an optional value, not a flag, so that it can also take the
// spellings found in NO_COLOR. Absent, it holds "false"; a bare `--no-color` holds "true";
// `--no-color=off` goes through the value parser. required_flag later compares the stored text
// with "true", so reading `1` or `on` as set depends on the parser storing that word.
std::vector<ArgDef> display_and_trace_switches() {
  std::vector<ArgDef> args;
  // Only `--no-color=<value>` attaches a value, so a following command word
  // is never mistaken for one.
  args.push_back(ArgDef::option("no_color")
                     .value_name("NO_COLOR")
                     .optional_value("true")
                     .require_equals()
                     .default_value("false")
                     .env("NO_COLOR")
                     .value_parser(platform::cli::boolish_value_parser())
                     .help("Disable colored output")
                     .long_help(two_paragraphs(
                         "Disable colored output.",
                         "`NO_COLOR` is commonly set to `1` in many environments, so this flag "
                         "accepts the usual boolean spellings: `1/0/true/false/on/off`.")));
  args.push_back(ArgDef::flag("verbose").short_name('v').help(
      "Include extra diagnostic output where supported"));
  args.push_back(ArgDef::flag("quiet").short_name('q').help("Disable prompts and progress output"));
  args.push_back(ArgDef::option("trace_dir")
                     .value_name("TRACE_DIR")
                     .hidden()
                     .help("Directory for trace diagnostics output"));
  // The default repeats the initial value of GlobalArgs::trace_redact. Change both together, or a
  // parsed empty command line and global_args_default will disagree.
  args.push_back(ArgDef::option("trace_redact")
                     .value_name("TRACE_REDACT")
                     .default_value("strict")
                     .hidden()
                     .help("Trace redaction level (strict / relaxed / off)"));
  return args;
}

// Joins the four lists in a fixed order and marks each option global, so the lists themselves need
// not do it. `part` is a copy of its list, which makes it fine to move the options out of it.
std::vector<ArgDef> global_arg_definitions(const GlobalArgVariables& variables) {
  std::vector<ArgDef> all;
  for (std::vector<ArgDef> part : {profile_and_files(variables), service_overrides(),
                                   output_and_agent_switches(variables), display_and_trace_switches()}) {
    for (ArgDef& arg : part) all.push_back(std::move(arg.global()));
  }
  return all;
}

ParseError missing(std::string_view field) {
  return platform::cli::make_parse_error(
      ParseErrorKind::MissingRequiredArgument,
      "the following required argument was not provided: " + std::string(field));
}

// An absent value gives nullopt, while an empty string that is present gives an empty path, so the
// two cases stay distinct for the caller.
std::optional<std::filesystem::path> path_value(const Matches& matches, std::string_view id) {
  std::optional<std::string> value = matches.get_one(id);
  if (!value) return std::nullopt;
  return std::filesystem::path(*value);
}

// A value every parse with these definitions holds (default or flag).
Expected<std::string, ParseError> required_value(const Matches& matches, std::string_view id) {
  // A missing value here means that the parse was made with other definitions or that the id is
  // misspelled, since a default or a flag supplies one otherwise.
  std::optional<std::string> value = matches.get_one(id);
  if (!value) return Unexpected(missing(id));
  return *value;
}

// Only the exact text "true" counts as set. Any other text reads as false without an error; an
// error arises only when the value is missing altogether.
Expected<bool, ParseError> required_flag(const Matches& matches, std::string_view id) {
  auto value = required_value(matches, id);
  if (!value) return Unexpected(std::move(value.error()));
  return *value == "true";
}

}  // namespace

// Changes the given command in place and returns the same object for chaining. It also replaces
// the command's description, so a command that wants its own text has to set it after this call.
CommandDef& global_args_augment(CommandDef& command, const GlobalArgVariables& variables) {
  std::vector<ArgDef> definitions = global_arg_definitions(variables);
  ArgGroup group{"GlobalArgs", {}, true, false};
  // The ids are collected before the loop below moves the definitions away; read afterwards, they
  // would come from moved-from objects.
  for (const ArgDef& arg : definitions) group.members.push_back(arg.id());
  command.group(std::move(group));
  for (ArgDef& arg : definitions) command.arg(std::move(arg));
  command.about("Global arguments shared by every command");
  // A long description set earlier would otherwise remain next to the new short one.
  command.clear_long_about();
  return command;
}

// Reads the fields one by one and returns at the first required one that is missing, dropping the
// half-filled record. Plain options are copied as optionals and cannot fail. The auth mode, the
// documentation language and `run` are not read here and keep their initial values for later code
// to fill.
Expected<GlobalArgs, ParseError> global_args_from_matches(const Matches& matches) {
  GlobalArgs args;
  auto profile = required_value(matches, "profile");
  if (!profile) return Unexpected(std::move(profile.error()));
  args.profile = std::move(*profile);
  args.config_path = path_value(matches, "config_path");
  args.credentials_path = path_value(matches, "credentials_path");
  args.region = matches.get_one("region");
  args.endpoint = matches.get_one("endpoint");
  args.psm = matches.get_one("psm");
  args.idc = matches.get_one("idc");
  args.cluster = matches.get_one("cluster");
  args.addr_family = matches.get_one("addr_family");
  args.control_endpoint = matches.get_one("control_endpoint");
  args.account_id = matches.get_one("account_id");
  if (std::optional<std::string> output = matches.get_one("output")) {
    args.output = parse_output_format(*output);
  }
  args.query = matches.get_one("query");
  // Each row pairs an option id with the member it fills, so a new switch needs one row. The id
  // must equal the one in its definition, or every parse fails as if the argument were missing.
  for (auto [id, field] : {std::pair{"dry_run", &GlobalArgs::dry_run},
                           std::pair{"describe", &GlobalArgs::describe},
                           std::pair{"yes", &GlobalArgs::yes}}) {
    auto flag = required_flag(matches, id);
    if (!flag) return Unexpected(std::move(flag.error()));
    args.*field = *flag;
  }
  args.confirm = matches.get_one("confirm");
  for (auto [id, field] : {std::pair{"no_color", &GlobalArgs::no_color},
                           std::pair{"verbose", &GlobalArgs::verbose},
                           std::pair{"quiet", &GlobalArgs::quiet}}) {
    auto flag = required_flag(matches, id);
    if (!flag) return Unexpected(std::move(flag.error()));
    args.*field = *flag;
  }
  args.trace_dir = matches.get_one("trace_dir");
  auto redact = required_value(matches, "trace_redact");
  if (!redact) return Unexpected(std::move(redact.error()));
  args.trace_redact = std::move(*redact);
  // Each successful parse gets a tracker of its own. Copies of the record share it through the
  // pointer, whereas two separate parses never do.
  args.request_trace = new_request_tracker();
  return args;
}

// Nothing is parsed, so environment fallbacks play no part: the profile is "default" even when
// ZIB_PROFILE is set. A plainly constructed GlobalArgs has the same values but a null tracker,
// which is the reason to call this instead.
GlobalArgs global_args_default() {
  GlobalArgs args;
  args.request_trace = new_request_tracker();
  return args;
}

// Lets a scan of raw arguments skip values: in `-o json ls`, "json" belongs to "-o" and "ls" is
// the first command word. `--no-color` is left out because its value must be attached with "=".
// The list is kept by hand, so a new option that takes a separate value has to be added here as
// well.
bool option_takes_value(std::string_view element) {
  // The size has to match the entries. A larger number would leave empty views at the end, and an
  // empty argument would then be taken for an option.
  static constexpr std::array<std::string_view, 24> kValueOptions = {
      "-o",          "-P",          "-r",
      "-e",          "--output",    "--profile",
      "--region",    "--endpoint",  "--psm",
      "--idc",       "--cluster",   "--addr-family",
      "--addr_family", "--control-endpoint", "--account-id",
      "--query",     "--confirm",   "--config-path",
      "--trace-dir", "--trace-redact", "--language",
      "--help-language", "--credentials-path", "--auth-mode"};
  return std::find(kValueOptions.begin(), kValueOptions.end(), element) != kValueOptions.end();
}

}  // namespace zib::agent
