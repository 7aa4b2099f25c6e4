#include "kelmor/src/handler/model/utility_describe.hpp"

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/command_parameters.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/serve_texts.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr std::string_view kAuthPath = "jov-kelmor auth";
constexpr std::string_view kCompletionPath = "jov-kelmor completion";
constexpr std::string_view kCrtPath = "jov-kelmor crt";
constexpr std::string_view kServePath = "jov-kelmor serve";
constexpr std::string_view kSkillPath = "jov-kelmor skill";
constexpr std::string_view kSkillListPath = "jov-kelmor skill list";
constexpr std::string_view kSkillExportPath = "jov-kelmor skill export";

struct TextPair {
  std::string_view first;
  std::string_view second;
};

constexpr std::array<TextPair, 3> kConfigSubcommands = {{
    {"jov-kelmor config init", "Initialize configuration"},
    {"jov-kelmor config show", "Show effective configuration"},
    {"jov-kelmor config set", "Set configuration value"},
}};

// The records that describe themselves with a text of their own: serve and
// completion, and the skill actions, which share the group's catalog entry.
// Every other record takes its entry's, the text capabilities shows too.
constexpr std::array<TextPair, 4> kOwnDescriptions = {{
    {kServePath, "Start the registry-backed Kelmor MCP server."},
    {kCompletionPath, "Generate shell completion scripts and installation snippets for Kelmor CLI names."},
    {kSkillExportPath, "Export Kelmor Markdown SKILL.md files for external consumers."},
    {kSkillListPath, "List Kelmor skill metadata from the live registry."},
}};

constexpr std::string_view kAuthUnifiedIdentity =
    "Unified uses the same-name external profile, ignores local AK/SK and OAuth credentials, and "
    "delegates login/logout to `jov login` / `jov logout`";

const std::string_view* find_second(std::span<const TextPair> pairs, std::string_view first) {
  for (const TextPair& pair : pairs) {
    if (pair.first == first) return &pair.second;
  }
  return nullptr;
}

bool is_skill_subcommand(std::string_view path) {
  return path == kSkillListPath || path == kSkillExportPath;
}

bool is_auth_subcommand(std::string_view path) {
  return path == "jov-kelmor auth status" || path == "jov-kelmor auth login" ||
         path == "jov-kelmor auth logout";
}

// The catalog entry a path's record is made from: the group's for the
// skill and auth actions, which have none of their own.
std::string_view catalog_path_of(std::string_view path) {
  if (is_skill_subcommand(path)) return kSkillPath;
  if (is_auth_subcommand(path)) return kAuthPath;
  return path;
}

nlohmann::json config_subcommand_record(std::string_view path, std::string_view description) {
  return nlohmann::json{
      {"command", path},
      {"description", description},
      {"kind", "command"},
      {"layer", "meta"},
      {"supports_describe", true},
      {"supports_help", true},
  };
}

agent::CommandParameter language_flag(std::string_view path, std::string_view description) {
  return command_parameter_value(path, "language", description, false, agent::ParameterLocation::Flag);
}

std::vector<agent::CommandParameter> parameters_of(std::string_view path,
                                                   const agent::CommandModelEntry& entry) {
  if (path == kSkillExportPath) {
    return {
        command_parameter_value(path, "name", "Optional skill name, command path, or business domain filter",
                                false, agent::ParameterLocation::Flag),
        command_parameter_value(path, "dir", "Output directory for exported Markdown skill files", false,
                                agent::ParameterLocation::Flag),
        language_flag(path, "Documentation language for generated SKILL.md files: en (default) or zh"),
    };
  }
  if (path == kSkillListPath) {
    return {language_flag(path, "Documentation language for generated skill metadata: en (default) or zh")};
  }
  return kelmor_command_parameters(path, entry.parameters);
}

std::map<std::string, std::string> scenario_routing_of(std::string_view path) {
  std::map<std::string, std::string> routing = {
      {"dry_run", "returns a deterministic plan without mutating local files or Kelmor resources"},
      {"output", "success and failure paths use Envelope plus --query and multi-format rendering"},
  };
  if (path == kCrtPath) {
    routing["create_defaults"] =
        "Instance: AK/SK defaults --service-type to quillet and OAuth defaults it to paas. Space: "
        "OAuth user Space ownership defaults to the logged-in user_id; --owner-type group requires "
        "--owner-id.";
  } else if (catalog_path_of(path) == kAuthPath) {
    routing["mode_resolution"] = "--auth-mode <MODE> > profile auth_mode > KELMOR_AUTH_MODE > aksk";
    routing["unified_identity"] = std::string(kAuthUnifiedIdentity);
  } else if (path == kServePath) {
    routing["transport_matrix"] = std::string(kKelmorServeTransportMatrix);
    routing["tool_source"] =
        "MCP tools are rebuilt from the in-process skill registry; exported Markdown skill files are "
        "not read by serve";
    routing["call_semantics"] =
        "tools/call plans by default; include execute=true to run the underlying CLI command";
  } else if (path == kCompletionPath) {
    routing["install_flow"] =
        "the command returns an Envelope; install by extracting data.script, then source bash "
        "output, add ~/.zfunc to zsh fpath and run compinit, write fish output under "
        "~/.config/fish/completions, or append PowerShell output to $PROFILE";
    routing["registered_command_names"] = "generated scripts register jov-kelmor-cli and jov-kelmor";
  } else if (is_skill_subcommand(path)) {
    routing["format"] = "Markdown SKILL.md pack with root index plus per-domain command skills";
    routing["consumers"] =
        "external Agent catalogs, prompt context, documentation generators, adapters, and MCP tool "
        "advertisement";
    routing["serve_relationship"] =
        "serve uses the same live registry data but does not read the exported Markdown skill "
        "directory";
  }
  return routing;
}

// The command line of a utility with the arguments it cannot run without,
// so that its examples run as printed.
std::string complete_command(std::string_view path) {
  if (path == "jov-kelmor api") return "jov-kelmor api file list";
  if (path == kCompletionPath) return std::string(kCompletionPath).append(" bash");
  // The groups run only with an action: the one that reads and changes nothing.
  if (path == "jov-kelmor config") return "jov-kelmor config show";
  if (path == kSkillPath) return std::string(kSkillListPath);
  // Login and logout need an OAuth profile; the status shows what they do.
  if (catalog_path_of(path) == kAuthPath) return std::string(kAuthPath) + " status";
  return std::string(path);
}

std::vector<std::string> examples_of(std::string_view path, std::string_view prefix) {
  if (catalog_path_of(path) == kAuthPath) {
    return {
        public_kelmor_command("jov-kelmor auth status", prefix),
        public_kelmor_command("jov-kelmor --profile default --auth-mode unified auth status", prefix),
        public_kelmor_command("jov-kelmor config set auth_mode unified", prefix),
        "jov login",
        "jov logout",
    };
  }
  if (path == kServePath) {
    return {
        public_kelmor_command("jov-kelmor serve --mcp", prefix),
        public_kelmor_command("jov-kelmor serve --mcp --transport sse --port 9090", prefix),
        public_kelmor_command("jov-kelmor serve --mcp --dry-run --output json", prefix),
    };
  }
  if (path == kCompletionPath) {
    const std::string bash = public_kelmor_command("jov-kelmor completion bash --output json", prefix);
    return {
        bash,
        bash + " | jq -r '.data.script' > ~/.jov-kelmor-completion.bash",
        public_kelmor_command("jov-kelmor completion zsh --output json", prefix) +
            " | jq -r '.data.script' > ~/.zfunc/_jov-kelmor",
    };
  }
  if (path == kSkillListPath) {
    return {
        public_kelmor_command("jov-kelmor skill list", prefix),
        public_kelmor_command("jov-kelmor skill list --language zh", prefix),
    };
  }
  if (path == kSkillExportPath) {
    return {
        public_kelmor_command("jov-kelmor skill export --dir ./jov-kelmor-skills", prefix),
        public_kelmor_command(
            "jov-kelmor skill export --name jov_kelmor_ls --dir ./jov-kelmor-skills --dry-run "
            "--output json", prefix),
        public_kelmor_command("jov-kelmor skill export --language zh --dir ./jov-kelmor-skills-zh", prefix),
    };
  }
  return {public_kelmor_command(complete_command(path), prefix)};
}

std::vector<std::string> output_filter_examples_of(std::string_view path, std::string_view prefix) {
  const std::string command = public_kelmor_command(complete_command(path), prefix);
  return {command + " --output json | jq '.data'", command + " --output json --query 'data'"};
}

std::vector<std::string> texts_of(std::span<const std::string_view> texts) {
  return {texts.begin(), texts.end()};
}

nlohmann::json full_record(std::string_view path, const agent::CommandModelEntry& entry, std::string_view prefix) {
  const std::string_view* own_description = find_second(kOwnDescriptions, path);
  const std::vector<std::string> api_actions = texts_of(entry.api_actions);

  agent::CommandDescription description;
  description.command = std::string(path);
  description.layer = agent::CommandLayer::Meta;
  description.description = std::string(own_description ? *own_description : entry.description);
  description.risk_level = entry.risk_level;
  description.supports_dry_run = entry.supports_dry_run;
  description.supports_pipe = false;
  description.parameters = parameters_of(path, entry);
  description.scenario_routing = scenario_routing_of(path);
  description.related_commands = agent::RelatedCommands{std::nullopt, api_actions};
  description.low_level_apis = api_actions;
  description.wraps_apis = api_actions;
  description.output_filter_examples = output_filter_examples_of(path, prefix);
  description.shell_quoting_tips = std::vector<std::string>{
      "Quote paths and JSON/JMESPath expressions that contain shell metacharacters.",
      "The command returns an Envelope; extract payload fields from data.*.",
  };

  nlohmann::json record = agent::to_json(description);
  record["examples"] = examples_of(path, prefix);
  return record;
}

}  // namespace

std::optional<nlohmann::json> describe_kelmor_utility_command(std::string_view path, std::string_view prefix) {
  if (const std::string_view* description = find_second(kConfigSubcommands, path)) {
    return config_subcommand_record(path, *description);
  }
  const agent::CommandModelEntry* entry = find_kelmor_catalog_entry(catalog_path_of(path));
  if (entry == nullptr) return std::nullopt;
  return full_record(path, *entry, prefix);
}

}  // namespace zib::kelmor::handler
