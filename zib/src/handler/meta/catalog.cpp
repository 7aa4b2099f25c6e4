/*
 * Each capability row of the registry becomes a skill definition: a tool name, a domain, a risk
 * level, examples and a closed JSON schema of its arguments. command_catalog collects the curated
 * capabilities and the leaf commands, asks the registry for their rows and converts them one by
 * one through skill_definition_for_row. to_json then wraps a finished definition with fixed usage
 * notes for export. Nothing is cached between calls.
 */
#include "zib/src/handler/meta/catalog.hpp"

#include <algorithm>
#include <array>

#include "agent/destructive_risk.hpp"
#include "mcp/tool_confirm.hpp"
#include "mcp/tool_schema.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

// The arguments a call takes besides the command's parameters that the
// drive and compatibility sets do not share.
constexpr mcp::ToolSchemaProperty kObjectCallProperties[] = {
    {"control_endpoint", "string", "Optional global control-plane endpoint override"},
    {"no_color", "boolean", "Pass global --no-color to the CLI command"},
};

// The schema is closed: the server refuses any argument it does not list.
json input_schema(const agent::CapabilityRow& row) {
  // Entries are added in order of precedence: the command's own parameters, the confirmation, the
  // shared call arguments, then "execute".
  json properties = json::object();
  json required = json::array();
  if (row.parameters) {
    for (const agent::CapabilityParameter& parameter : *row.parameters) {
      // The type is asked from the parser by command and parameter name, while the description and
      // location come from the row.
      properties[parameter.name] = {{"type", skill_parameter_type(row.command, parameter.name)},
                                    {"description", parameter.description},
                                    {"location", parameter.location}};
      if (parameter.required) required.push_back(parameter.name);
    }
  }
  // Critical work runs without a prompt only when the call names its exact target.
  if (agent::is_destructive_risk(row.risk_level)) mcp::add_confirm_tool_property(properties);
  // A parameter keeps its own entry where it shares a call argument's name
  // ("region", "profile"): both reach the same option.
  const auto add_call_property = [&](const mcp::ToolSchemaProperty& call) {
    // First come, first kept. Because the global properties are added before the object-storage
    // ones, a global one also wins over a later one of the same name.
    if (properties.contains(call.name)) return;
    properties[std::string(call.name)] = mcp::tool_schema_property(call.type, call.description);
  };
  for (const mcp::ToolSchemaProperty& call : mcp::global_tool_properties()) add_call_property(call);
  for (const mcp::ToolSchemaProperty& call : kObjectCallProperties) add_call_property(call);
  // Assigned directly, not through the helper above, so this entry replaces an earlier one called
  // "execute". It is not listed as required: leaving it out asks for a plan.
  properties["execute"] = {
      {"type", "boolean"},
      {"description",
       "MCP tools/call control: false or omitted returns a planned argv; true executes the "
       "underlying CLI command."}};
  return mcp::closed_object_schema(std::move(properties), std::move(required));
}

}  // namespace

// "jov-zib bucket head" becomes "jov_zib_bucket_head". The change cannot be undone from the name,
// since blanks and hyphens end up alike; the definition keeps the original command beside it.
std::string skill_tool_name(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), ' ', '_');
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::string_view skill_parameter_type(std::string_view command, std::string_view name) {
  return registry::command_parameter_type(command, name);
}

// The row must have been built with its parameters, or the schema will list just the call
// arguments and the server will refuse the command's own options.
SkillDefinition skill_definition_for_row(const agent::CapabilityRow& row, std::string_view example_prefix) {
  SkillDefinition definition;
  definition.name = skill_tool_name(row.command);
  definition.domain = registry::skill_domain_for_command(row.command);
  definition.command = row.command;
  definition.description = row.description;
  definition.risk_level = row.risk_level;
  definition.input_schema = input_schema(row);
  definition.examples = row.examples;
  definition.writes = registry::command_writes(row);
  // Keeps the example list from being empty, so readers of a definition can take a first example.
  if (definition.examples.empty()) {
    definition.examples.push_back(registry::public_zib_command(row.command, example_prefix) + " --help");
  }
  return definition;
}

std::vector<SkillDefinition> command_catalog(std::string_view example_prefix) {
  std::vector<const agent::CommandModelEntry*> curated;
  for (const agent::CommandModelEntry& row : registry::curated_capabilities()) {
    curated.push_back(&row);
  }
  // An entry with subcommands is a level of the tree and not offered as a tool: "jov-zib bucket"
  // is skipped while "jov-zib bucket head" stays. Leaves are moved out of the list being walked.
  std::vector<registry::CommandTreeEntry> leaves;
  for (registry::CommandTreeEntry& entry : registry::command_tree_entries()) {
    if (entry.subcommands.empty()) leaves.push_back(std::move(entry));
  }
  std::vector<SkillDefinition> catalog;
  // Curated rows and leaves go in together so that the registry can leave out a leaf that a
  // curated row already covers.
  for (const agent::CapabilityRow& row :
       registry::capability_rows_for_entries(curated, leaves, /*with_parameters=*/true, example_prefix)) {
    catalog.push_back(skill_definition_for_row(row, example_prefix));
  }
  return catalog;
}

// The nested braces become JSON objects because each element is a pair that starts with a string;
// adding an element of another shape would turn that level into an array. The writes flag is not
// exported.
json to_json(const SkillDefinition& definition, std::string_view example_prefix) {
  return {
      {"schema_version", "zib-skill-v1"},
      {"name", definition.name},
      {"domain", definition.domain},
      {"command", definition.command},
      {"description", definition.description},
      {"risk_level", agent::risk_level_name(definition.risk_level)},
      {"input_schema", definition.input_schema},
      {"examples", definition.examples},
      {"usage",
       {{"format", "Markdown SKILL.md"},
        {"source",
         "Derived from the live capability registry of the jov-zib command set and the command "
         "tree of its command-line parser."},
        {"mcp_tool_name", definition.name},
        {"mcp_server", registry::public_zib_command("jov-zib serve --mcp", example_prefix)},
        {"serve_reads_exported_files", false},
        {"exported_file_use",
         "Portable Markdown skill pack for external agents, documentation generators, prompts, "
         "or adapters. The built-in MCP server rebuilds tools from the in-process registry "
         "instead of reading exported files."},
        {"default_mcp_call",
         "tools/call returns a plan by default; include argument execute=true to run the "
         "underlying CLI command."}}},
  };
}

}  // namespace zib::jovzib::handler
