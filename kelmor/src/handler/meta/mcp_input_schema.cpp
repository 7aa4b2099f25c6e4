#include "kelmor/src/handler/meta/mcp_input_schema.hpp"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/meta/command_parameters.hpp"

namespace zib::kelmor::handler {
namespace {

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

nlohmann::json property(std::string_view type, std::string_view description) {
  return nlohmann::json{{"type", type}, {"description", description}};
}

}  // namespace

nlohmann::json kelmor_mcp_input_schema(const KelmorCatalogEntry& entry) {
  nlohmann::json properties = nlohmann::json::object();
  nlohmann::json required = nlohmann::json::array();
  for (const KelmorCatalogParameter& row : entry.parameters) {
    properties[std::string(row.name)] =
        property(kelmor_parameter_schema_type(row.name), row.description);
    if (row.required) required.push_back(row.name);
  }
  for (const GlobalProperty& global : kGlobalProperties) {
    properties[std::string(global.name)] = property(global.type, global.description);
  }
  if (entry.supports_force) {
    // Critical work needs the exact target; the tool call passes it on.
    properties["confirm"] =
        property("string", "Exact target passed as --confirm to a destructive command");
  }
  return nlohmann::json{
      {"type", "object"},
      {"properties", std::move(properties)},
      {"required", std::move(required)},
      {"additionalProperties", false},
  };
}

}  // namespace zib::kelmor::handler
