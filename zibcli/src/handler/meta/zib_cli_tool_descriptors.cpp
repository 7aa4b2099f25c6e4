#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

#include <algorithm>
#include <array>

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

struct GlobalProperty {
  std::string_view name;
  std::string_view type;
  std::string_view description;
};

constexpr std::array<GlobalProperty, 9> kGlobalProperties = {{
    {"execute", "boolean", "Execute the CLI command; false returns a plan only"},
    {"dry_run", "boolean", "Pass global --dry-run to the CLI command"},
    {"describe", "boolean", "Pass global --describe to the CLI command"},
    {"profile", "string", "Configuration profile name"},
    {"output", "string", "Output format, defaults to json"},
    {"region", "string", "Optional global region override"},
    {"endpoint", "string", "Optional global endpoint override"},
    {"verbose", "boolean", "Include extra diagnostic output where supported"},
    {"quiet", "boolean", "Disable prompts and progress output"},
}};

constexpr std::array<std::string_view, 18> kBooleanNames = {
    "mcp",         "force",        "quiet",         "delete",         "dry_run",
    "execute",     "verbose",      "progress",      "describe",       "recursive",
    "list-echo",   "no-clobber",   "no-manifest",   "no-progress",    "no-list-echo",
    "include-parent", "human-readable", "report-failures-only"};

constexpr std::array<std::string_view, 4> kIntegerNames = {"port", "max-keys", "list-concurrency",
                                                          "batch-concurrency"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

json property(std::string_view type, std::string_view description) {
  return {{"type", type}, {"description", description}};
}

ZibCliToolDescriptor descriptor_of(const ZibCliCatalogEntry& entry) {
  return ZibCliToolDescriptor{
      .schema_version = std::string(kZibCliSkillSchemaVersion),
      .name = zib_cli_tool_name(entry.command),
      .domain = std::string(zib_cli_skill_domain(entry.command)),
      .command = std::string(entry.command),
      .description = std::string(entry.description),
      .risk_level = std::string(entry.risk_level),
      .input_schema = zib_cli_tool_input_schema(entry),
      .examples = public_zib_cli_examples(entry),
  };
}

}  // namespace

std::vector<ZibCliToolDescriptor> zib_cli_tool_descriptors(
    std::span<const ZibCliCatalogEntry> entries) {
  std::vector<ZibCliToolDescriptor> out;
  out.reserve(entries.size());
  for (const ZibCliCatalogEntry& entry : entries) out.push_back(descriptor_of(entry));
  return out;
}

std::vector<ZibCliToolDescriptor> zib_cli_tool_descriptors() {
  return zib_cli_tool_descriptors(zib_cli_catalog());
}

std::string zib_cli_tool_name(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

json zib_cli_tool_input_schema(const ZibCliCatalogEntry& entry) {
  json properties = json::object();
  std::vector<std::string> required;
  for (const ZibCliCatalogParameter& parameter : entry.parameters) {
    properties[std::string(parameter.name)] =
        property(zib_cli_parameter_type(parameter.name), parameter.description);
    if (parameter.required) required.emplace_back(parameter.name);
  }
  for (const GlobalProperty& global : kGlobalProperties) {
    properties[std::string(global.name)] = property(global.type, global.description);
  }
  return {{"type", "object"},
          {"properties", std::move(properties)},
          {"required", json_string_array(required)},
          {"additionalProperties", false}};
}

std::string_view zib_cli_parameter_type(std::string_view name) {
  if (is_zib_cli_boolean_parameter(name)) return "boolean";
  if (contains(kIntegerNames, name)) return "integer";
  return "string";
}

bool is_zib_cli_boolean_parameter(std::string_view name) { return contains(kBooleanNames, name); }

bool is_zib_cli_global_tool_argument(std::string_view name) {
  return std::any_of(kGlobalProperties.begin(), kGlobalProperties.end(),
                     [&](const GlobalProperty& global) { return global.name == name; });
}

json json_string_array(const std::vector<std::string>& texts) {
  json out = json::array();
  for (const std::string& text : texts) out.push_back(text);
  return out;
}

json to_json(const ZibCliToolDescriptor& descriptor) {
  return {{"schema_version", descriptor.schema_version},
          {"name", descriptor.name},
          {"domain", descriptor.domain},
          {"command", descriptor.command},
          {"description", descriptor.description},
          {"risk_level", descriptor.risk_level},
          {"input_schema", descriptor.input_schema},
          {"examples", descriptor.examples}};
}

}  // namespace zib::zibcli::handler
