/*
 * Turns catalog entries into tool descriptors by joining two sources: the catalog gives names,
 * descriptions, required flags and risk levels, while the command-line parser gives the JSON type
 * of each parameter. Both public overloads end in descriptor_of, which builds the schema from the
 * entry's own parameters before the shared ones are added. The parser tree is built once, on the
 * first type lookup, and shared by later ones.
 */
#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "agent/global_args.hpp"
#include "mcp/option_types.hpp"
#include "mcp/tool_confirm.hpp"
#include "mcp/tool_schema.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

// The set's command line as its parser defines it, global options included.
const platform::cli::CommandDef& parser_definition() {
  // A function-local static is built on the first call, and C++ makes that step thread-safe, so
  // lookups never see a half-built tree.
  static const platform::cli::CommandDef root = [] {
    platform::cli::CommandDef definition("zib");
    agent::global_args_augment(definition, cli::kZibCliGlobalVariables);
    cli::augment_zib_cli_subcommands(definition);
    return definition;
  }();
  return root;
}

// {"type": "object", "properties", "required", "additionalProperties": false}:
// the entry's parameters, then the nine global properties every tool has.
json zib_cli_tool_input_schema(const agent::CommandModelEntry& entry) {
  json properties = json::object();
  std::vector<std::string> required;
  for (const agent::CommandModelParameter& parameter : entry.parameters) {
    properties[std::string(parameter.name)] =
        mcp::tool_schema_property(zib_cli_parameter_type(entry.command, parameter.name), parameter.description);
    // Only the entry's own parameters can become required; the shared properties added further
    // down are never put in this list.
    if (parameter.required) required.emplace_back(parameter.name);
  }
  // The commands that take --confirm offer it as every set does.
  if (properties.contains(mcp::kConfirmArgument)) mcp::add_confirm_tool_property(properties);
  mcp::add_global_tool_properties(properties);
  return mcp::closed_object_schema(std::move(properties), json_string_array(required));
}

ZibCliToolDescriptor descriptor_of(const agent::CommandModelEntry& entry, std::string_view example_prefix) {
  ZibCliToolDescriptor descriptor;
  descriptor.schema_version = std::string(kZibCliSkillSchemaVersion);
  descriptor.name = zib_cli_tool_name(entry.command);
  descriptor.domain = std::string(zib_cli_skill_domain(entry.command));
  descriptor.command = std::string(entry.command);
  descriptor.description = std::string(entry.description);
  descriptor.risk_level = std::string(agent::risk_level_name(entry.risk_level));
  descriptor.input_schema = zib_cli_tool_input_schema(entry);
  descriptor.examples = public_zib_cli_examples(entry, example_prefix);
  return descriptor;
}

}  // namespace

std::vector<ZibCliToolDescriptor> zib_cli_tool_descriptors(
    std::span<const agent::CommandModelEntry> entries, std::string_view example_prefix) {
  std::vector<ZibCliToolDescriptor> out;
  out.reserve(entries.size());
  for (const agent::CommandModelEntry& entry : entries) out.push_back(descriptor_of(entry, example_prefix));
  return out;
}

std::vector<ZibCliToolDescriptor> zib_cli_tool_descriptors(std::string_view example_prefix) {
  return zib_cli_tool_descriptors(zib_cli_catalog(), example_prefix);
}

std::string zib_cli_tool_name(std::string_view command) {
  std::string name(command);
  // Only the space character is replaced, so a nested path such as "zib config show" gives
  // zib_config_show, while a hyphen would stay.
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string_view zib_cli_parameter_type(std::string_view command, std::string_view name) {
  return mcp::parameter_json_type(parser_definition(), command, name);
}

bool is_zib_cli_boolean_parameter(std::string_view command, std::string_view name) {
  return zib_cli_parameter_type(command, name) == "boolean";
}

json json_string_array(const std::vector<std::string>& texts) {
  // Starting from json::array() makes an empty input give []; a default-constructed json would be
  // null, which is not a valid "required" list in a schema.
  json out = json::array();
  for (const std::string& text : texts) out.push_back(text);
  return out;
}

}  // namespace zib::zibcli::handler
