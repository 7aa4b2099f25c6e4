/*
 * Turns the catalog's parameter rows into describe parameters that each carry a small JSON schema.
 * kelmor_command_parameters picks the location for a row and passes it to command_parameter_value,
 * which asks kelmor_parameter_schema_type for the type by name alone. The two name tables are the
 * sole source of non-string types, so an option listed in neither is described as a string.
 */
#include "kelmor/src/handler/meta/command_parameters.hpp"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {
namespace {

// Names must match the catalog row to the letter: "dry_run" is listed, so "dry-run" would come out
// as "string". Keep the array size equal to the number of names: more names do not compile, and
// fewer leave empty entries that an empty name would match.
constexpr std::array<std::string_view, 25> kBooleanParameters = {
    "mcp",         "cost",           "force",          "quiet",           "delete",
    "by-name",     "parents",        "dry_run",        "execute",         "verbose",
    "progress",    "describe",       "recursive",      "list-echo",       "size-only",
    "no-clobber",  "no-manifest",    "no-progress",    "no-list-echo",    "index-enabled",
    "include-parent", "human-readable", "include-uploads", "exact-timestamps",
    "report-failures-only",
};

constexpr std::array<std::string_view, 7> kIntegerParameters = {
    "port", "top-k", "max-keys", "max-depth", "list-concurrency", "batch-concurrency",
    "multipart-concurrency",
};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool is_kelmor_boolean_parameter(std::string_view name) { return contains(kBooleanParameters, name); }

std::string_view kelmor_parameter_schema_type(std::string_view name) {
  if (is_kelmor_boolean_parameter(name)) return "boolean";
  if (contains(kIntegerParameters, name)) return "integer";
  return "string";
}

agent::CommandParameter command_parameter_value(std::string_view name, std::string_view description,
                                                bool required, agent::ParameterLocation location) {
  agent::CommandParameter parameter = agent::parameter(std::string(name), location, required,
                                                       std::string(description));
  // Set after construction, so this schema replaces whatever agent::parameter put there.
  parameter.schema = nlohmann::json{{"type", kelmor_parameter_schema_type(name)}};
  return parameter;
}

std::vector<agent::CommandParameter> kelmor_command_parameters(
    std::span<const KelmorCatalogParameter> rows) {
  std::vector<agent::CommandParameter> parameters;
  parameters.reserve(rows.size());
  for (const KelmorCatalogParameter& row : rows) {
    const auto location =
        row.name == "shell" ? agent::ParameterLocation::Path : agent::ParameterLocation::Flag;
    parameters.push_back(command_parameter_value(row.name, row.description, row.required, location));
  }
  return parameters;
}

}  // namespace zib::kelmor::handler
