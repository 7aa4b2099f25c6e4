#include "kelmor/src/cli/utility_options.hpp"

#include "kelmor/src/cli/cli_names.hpp"
#include "kelmor/src/cli/target_options.hpp"
#include "platform/cli/value_parsers.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr std::string_view kCapabilitiesExamples =
    "Examples:\n"
    "  jov-kelmor-cli capabilities\n"
    "  jov-kelmor-cli capabilities --view full\n"
    "  jov-kelmor-cli capabilities --group high_level\n"
    "  jov-kelmor-cli capabilities --search \"sync\"";

constexpr std::string_view kApiExamples =
    "Examples:\n"
    "  jov-kelmor-cli api file list --describe\n"
    "  jov-kelmor-cli api instance create --dry-run --request '{\"Name\":\"my-inst\"}'\n"
    "  jov-kelmor-cli api space delete --dry-run --request "
    "'{\"InstanceId\":\"inst-1\",\"SpaceId\":\"sp\"}'";

constexpr std::string_view kCompletionExamples =
    "Examples:\n"
    "  jov-kelmor-cli completion bash\n"
    "  jov-kelmor-cli completion zsh\n"
    "  jov-kelmor-cli completion fish\n"
    "\n"
    "Install examples:\n"
    "  jov-kelmor-cli completion bash --output json | jq -r '.data.script' > "
    "~/.jov-kelmor-completion.bash\n"
    "  echo 'source ~/.jov-kelmor-completion.bash' >> ~/.bashrc\n"
    "  mkdir -p ~/.zfunc\n"
    "  jov-kelmor-cli completion zsh --output json | jq -r '.data.script' > "
    "~/.zfunc/_jov-kelmor\n"
    "  echo 'fpath=(~/.zfunc $fpath); autoload -Uz compinit && compinit' >> ~/.zshrc\n"
    "  mkdir -p ~/.config/fish/completions && jov-kelmor-cli completion fish --output json | "
    "jq -r '.data.script' > ~/.config/fish/completions/jov-kelmor.fish\n"
    "  jov-kelmor-cli completion powershell --output json | jq -r '.data.script' >> $PROFILE";

constexpr std::string_view kServeExamples =
    "Examples:\n"
    "  jov-kelmor-cli serve --mcp\n"
    "  jov-kelmor-cli serve --mcp --transport sse --port 9090\n"
    "  jov-kelmor-cli serve --mcp --dry-run --output json\n"
    "\n"
    "MCP usage:\n"
    "  Tool names come from skills, e.g. `jov_kelmor_ls` for `jov-kelmor ls` and "
    "`jov_kelmor_cp` for `jov-kelmor cp`.\n"
    "  `tools/call` plans by default; pass argument `execute: true` to run the underlying CLI "
    "command.";

constexpr std::string_view kDoctorExamples =
    "Examples:\n"
    "  jov-kelmor-cli doctor\n"
    "  jov-kelmor-cli doctor --check auth\n"
    "  jov-kelmor-cli doctor --check network --live-network\n"
    "  jov-kelmor-cli doctor --check principles";

}  // namespace

CommandDef capabilities_command() {
  CommandDef command("capabilities");
  command.about("Discover CLI capabilities");
  command.arg(ArgDef::option("view").default_value("groups").help(
      "View: groups (default \u2014 group summary with command counts), text (one-line "
      "summaries), compact (capability rows without parameters), full (capability rows + "
      "parameters + command tree)"));
  command.arg(ArgDef::option("group").help("Filter by command group"));
  command.arg(ArgDef::option("search").help("Search keywords"));
  command.arg(ArgDef::option("layer").help("Filter by layer"));
  add_record_group(command, "CapabilitiesArgs");
  command.after_help(std::string(kCapabilitiesExamples));
  return command;
}

CommandDef api_command() {
  CommandDef command("api");
  command.about("Inspect API metadata");
  command.arg(ArgDef::positional("group").required().help("API group"));
  command.arg(ArgDef::positional("action").required().help("API action"));
  command.arg(ArgDef::option("request").help("Request body (JSON or file://path)"));
  command.arg(ArgDef::flag("describe").help("Show API description"));
  command.arg(ArgDef::flag("force").help(
      "Reserved for future raw API execution; currently unimplemented"));
  add_record_group(command, "ApiArgs");
  command.after_help(std::string(kApiExamples));
  return command;
}

std::string words_after_command(const ApiArgs& args) { return args.group + " " + args.action; }

CommandDef completion_command() {
  CommandDef command("completion");
  command.about("Generate shell completion");
  command.arg(ArgDef::positional("shell").required().help(
      "Shell name (bash, zsh, fish, powershell)"));
  add_record_group(command, "CompletionArgs");
  command.after_help(std::string(kCompletionExamples));
  return command;
}

CommandDef serve_command() {
  CommandDef command("serve");
  command.about("Start MCP server");
  command.arg(ArgDef::flag("mcp").help("Enable MCP server"));
  command.arg(ArgDef::option("transport")
                  .possible_values(possible_values_of<ServeTransport>())
                  .default_value("stdio")
                  .help("Transport: stdio or sse"));
  command.arg(ArgDef::option("port")
                  .value_parser(platform::cli::signed_integer_parser(1, 65535))
                  .default_value("8080")
                  .help("Port for SSE transport"));
  add_record_group(command, "ServeArgs");
  command.after_help(std::string(kServeExamples));
  return command;
}

Expected<ServeArgs, ParseError> serve_args_from_matches(const Matches& matches) {
  ServeArgs args;
  FieldReader read(matches);
  args.mcp = read.flag("mcp");
  args.transport = read.required_closed("transport", args.transport);
  args.port = static_cast<std::uint16_t>(read.required_signed("port", 1, 65535));
  return read.finish(std::move(args));
}

CommandDef doctor_command() {
  CommandDef command("doctor");
  command.about("Environment diagnostics");
  command.arg(ArgDef::option("check").help(
      "Check a specific module: auth, config, registry, network, principles, mcp, completion"));
  command.arg(ArgDef::flag("live_network")
                  .default_value("false")
                  .help("Probe the configured Kelmor endpoint with a real HTTPS request and "
                        "record latency. Off by default to keep `jov-kelmor-cli doctor` fully "
                        "offline-safe"));
  command.arg(ArgDef::option("network_timeout_ms")
                  .value_parser(platform::cli::unsigned_integer_parser())
                  .default_value("5000")
                  .help("Timeout (milliseconds) for the live network probe. Only used when "
                        "--live-network is set"));
  add_record_group(command, "DoctorArgs");
  command.after_help(std::string(kDoctorExamples));
  return command;
}

Expected<DoctorArgs, ParseError> doctor_args_from_matches(const Matches& matches) {
  DoctorArgs args;
  FieldReader read(matches);
  args.check = read.text("check");
  args.live_network = read.flag("live_network");
  args.network_timeout_ms = read.required_unsigned("network_timeout_ms", UINT64_MAX);
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
