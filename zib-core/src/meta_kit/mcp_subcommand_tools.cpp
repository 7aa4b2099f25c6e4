/*
 * Splits a command-group tool into one tool per subcommand and maps a call of such a tool back to
 * its group and subcommand. Both directions read the same subcommand table, so listing and calling
 * stay in step. expand_subcommand_tools builds the listed rows; at call time find_subcommand_call
 * finds the entry, which then supplies the argument parameters and decides whether the
 * configuration write policy applies. The found call points into the table, so the table must
 * outlive it.
 */
#include "meta_kit/mcp_subcommand_tools.hpp"

#include <array>
#include <utility>

#include "mcp/tool_schema.hpp"

namespace zib::meta_kit {
namespace {

using nlohmann::json;

// Both are required and positional. Their order is kept by subcommand_argv_parameters, so the key
// has to stay ahead of the value.
constexpr McpSubcommandParameter kConfigSetParameters[] = {
    {"key", "Config key", true, true},
    {"value", "Config value", true, true},
};
constexpr McpSubcommandParameter kSkillListParameters[] = {
    {"language", "Documentation language for generated skill metadata: en (default) or zh"},
};
constexpr McpSubcommandParameter kSkillExportParameters[] = {
    {"name", "Optional skill name, command path, or business domain filter"},
    {"dir", "Output directory for exported Markdown skill files"},
    {"language", "Documentation language for generated SKILL.md files: en (default) or zh"},
};

// `skill export` has both flags false: it writes files and so is not read-only, but it does not
// write configuration, so the write policy is not asked for it.
constexpr std::array<McpSubcommand, 5> kConfigAndSkill = {{
    {"config", "init", "Initialize configuration", {}, true, false},
    {"config", "show", "Show effective configuration", {}, false, true},
    {"config", "set", "Set configuration value", kConfigSetParameters, true, false},
    {"skill", "list", "List skill metadata from the live registry.", kSkillListParameters, false, true},
    {"skill", "export", "Export Markdown SKILL.md files for external consumers.", kSkillExportParameters, false,
     false},
}};

// "zib config" gives "config"; a command without a blank is its own last word.
std::string_view last_word(std::string_view command) {
  const std::size_t blank = command.rfind(' ');
  return blank == std::string_view::npos ? command : command.substr(blank + 1);
}

json subcommand_schema(const McpSubcommand& subcommand) {
  json properties = json::object();
  // An explicit array, so that a subcommand without required parameters gets [] and not null.
  json required = json::array();
  for (const McpSubcommandParameter& parameter : subcommand.parameters) {
    properties[std::string(parameter.name)] = mcp::tool_schema_property("string", parameter.description);
    if (parameter.required) required.push_back(parameter.name);
  }
  // The global properties go into `properties` and not into `required`, so a call may leave them
  // out.
  mcp::add_global_tool_properties(properties);
  return mcp::closed_object_schema(std::move(properties), std::move(required));
}

}  // namespace

std::span<const McpSubcommand> config_and_skill_subcommands() { return kConfigAndSkill; }

// A row whose catalog command ends in a group word is replaced, at its place, by that group's
// subcommands in table order; other rows pass through unchanged. A row named "zib_config" with the
// catalog command "zib config" becomes "zib_config_init", "zib_config_show" and "zib_config_set".
std::vector<McpToolRow> expand_subcommand_tools(std::vector<McpToolRow> rows,
                                                std::span<const McpSubcommand> subcommands) {
  std::vector<McpToolRow> out;
  for (McpToolRow& row : rows) {
    bool expanded = false;
    for (const McpSubcommand& subcommand : subcommands) {
      if (last_word(row.catalog_command) != subcommand.group) continue;
      expanded = true;
      McpToolRow tool;
      // `row` is copied from and not moved, because the next subcommand of the same group reads it
      // again.
      tool.name = row.name + "_" + std::string(subcommand.word);
      tool.command = row.command + " " + std::string(subcommand.word);
      tool.catalog_command = row.catalog_command + " " + std::string(subcommand.word);
      tool.description = std::string(subcommand.description);
      tool.input_schema = subcommand_schema(subcommand);
      tool.read_only = subcommand.read_only;
      out.push_back(std::move(tool));
    }
    if (!expanded) out.push_back(std::move(row));
  }
  return out;
}

// Reverses the naming done by expand_subcommand_tools: "zib config set" splits at its last blank
// into "zib config" and "set", and both the word and the group must match. A command of one word
// has no group and gives nullopt.
std::optional<McpSubcommandCall> find_subcommand_call(std::string_view catalog_command,
                                                      std::span<const McpSubcommand> subcommands) {
  const std::size_t blank = catalog_command.rfind(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view group_command = catalog_command.substr(0, blank);
  for (const McpSubcommand& subcommand : subcommands) {
    if (subcommand.word == catalog_command.substr(blank + 1) && last_word(group_command) == subcommand.group) {
      // The group text is copied because it is a view into the caller's string; the subcommand
      // stays a pointer into the span.
      return McpSubcommandCall{std::string(group_command), &subcommand};
    }
  }
  return std::nullopt;
}

std::vector<McpArgvParameter> subcommand_argv_parameters(const McpSubcommand& subcommand) {
  std::vector<McpArgvParameter> parameters;
  for (const McpSubcommandParameter& parameter : subcommand.parameters) {
    parameters.push_back({std::string(parameter.name), parameter.required, parameter.positional});
  }
  return parameters;
}

McpArgvRules subcommand_argv_rules(std::function<bool(std::string_view)> is_reserved) {
  McpArgvRules rules;
  rules.is_reserved = std::move(is_reserved);
  // The lambda captures nothing, so the rules hold no reference to this call's locals.
  rules.push_option = [](std::vector<std::string>& argv, std::string_view name, const json& value) {
    return push_mcp_option(argv, name, value, false, McpSwitchStyle::OnWhenTrue);
  };
  return rules;
}

// The policy is asked last, and just for a real write. `config init` with dry_run set returns
// before it, as does a subcommand that does not write configuration. The server's own switches are
// handed in as the values for a call that does not name them. `call.subcommand` must not be null,
// which holds for each call that find_subcommand_call returns.
mcp::ArgvStatus check_subcommand_execution(const McpSubcommandCall& call, std::string_view tool_command,
                                           const json& arguments, const mcp::ConfigWritePolicy& policy,
                                           bool server_dry_run, bool server_describe) {
  if (!call.subcommand->writes_config) return {};
  if (mcp::flag_argument(arguments, "dry_run", server_dry_run) ||
      mcp::flag_argument(arguments, "describe", server_describe)) {
    return {};
  }
  return mcp::check_config_write_execution(policy, tool_command);
}

}  // namespace zib::meta_kit
