#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "mcp/tool_confirm.hpp"
#include "mcp/tool_schema.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 18> kBooleanNames = {
    "mcp",          "force",          "quiet",          "delete",
    "dry_run",      "execute",        "verbose",        "progress",
    "describe",     "recursive",      "list-echo",      "no-clobber",
    "no-manifest",  "no-progress",    "no-list-echo",   "include-parent",
    "human-readable", "report-failures-only"};

constexpr std::array<std::string_view, 4> kIntegerNames = {"port", "max-keys", "list-concurrency",
                                                          "batch-concurrency"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

ZibCliToolDescriptor descriptor_of(const ZibCliCatalogEntry& entry) {
  ZibCliToolDescriptor descriptor;
  descriptor.schema_version = std::string(kZibCliSkillSchemaVersion);
  descriptor.name = zib_cli_tool_name(entry.command);
  descriptor.domain = std::string(zib_cli_skill_domain(entry.command));
  descriptor.command = std::string(entry.command);
  descriptor.description = std::string(entry.description);
  descriptor.risk_level = std::string(entry.risk_level);
  descriptor.input_schema = zib_cli_tool_input_schema(entry);
  descriptor.examples = public_zib_cli_examples(entry);
  return descriptor;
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
        mcp::tool_schema_property(zib_cli_parameter_type(parameter.name), parameter.description);
    if (parameter.required) required.emplace_back(parameter.name);
  }
  // The commands that take --confirm offer it as every set does.
  if (properties.contains(mcp::kConfirmArgument)) mcp::add_confirm_tool_property(properties);
  mcp::add_global_tool_properties(properties);
  return mcp::closed_object_schema(std::move(properties), json_string_array(required));
}

std::string_view zib_cli_parameter_type(std::string_view name) {
  if (is_zib_cli_boolean_parameter(name)) return "boolean";
  if (contains(kIntegerNames, name)) return "integer";
  return "string";
}

bool is_zib_cli_boolean_parameter(std::string_view name) { return contains(kBooleanNames, name); }

json json_string_array(const std::vector<std::string>& texts) {
  json out = json::array();
  for (const std::string& text : texts) out.push_back(text);
  return out;
}

}  // namespace zib::zibcli::handler
