#pragma once

// The reserved `confirm` argument of a command tool: the exact target a
// critical command must name before it runs without a prompt. Every command
// set offers it the same way: a string property in the input schema of the
// tools whose commands guard destructive work, passed on to the child as
// "--confirm=<target>".

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::mcp {

inline constexpr std::string_view kConfirmArgument = "confirm";

// Adds the `confirm` property to `properties`, replacing one of the same name.
void add_confirm_tool_property(nlohmann::json& properties);

// Appends "--confirm=<target>" when the call's `confirm` argument is a
// string; a value of another JSON type is treated as absent.
void push_confirm_argument(std::vector<std::string>& argv, const nlohmann::json& arguments);

}  // namespace zib::mcp
