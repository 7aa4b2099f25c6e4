#pragma once

// The compatibility set's commands as tools and skills: one descriptor per
// catalog entry with its tool name ("zib cp" gives zib_cp), skill domain and
// JSON input schema. Computed afresh from the catalog on every call.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/skill.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {

inline constexpr std::string_view kZibCliSkillSchemaVersion = "zib.skill.v1";

// {schema_version, name, domain, command, description, risk_level,
// input_schema, examples}; the compatibility set's descriptors carry no
// usage record. Printed with agent::to_json.
using ZibCliToolDescriptor = agent::SkillEntry;

// One descriptor per entry, in the order given, its examples under
// `example_prefix` (see cli::public_zib_cli_command).
std::vector<ZibCliToolDescriptor> zib_cli_tool_descriptors(
    std::span<const agent::CommandModelEntry> entries, std::string_view example_prefix);
// The whole catalog's descriptors.
std::vector<ZibCliToolDescriptor> zib_cli_tool_descriptors(std::string_view example_prefix);

// Every blank of the path becomes "_".
std::string zib_cli_tool_name(std::string_view command);

// The JSON type of parameter `name` of `command` ("zib du"), read from the
// parser's definition of the option (mcp/option_types).
std::string_view zib_cli_parameter_type(std::string_view command, std::string_view name);

// True for a switch without a value.
bool is_zib_cli_boolean_parameter(std::string_view command, std::string_view name);

nlohmann::json json_string_array(const std::vector<std::string>& texts);

}  // namespace zib::zibcli::handler
