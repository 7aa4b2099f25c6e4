/*
 * Offers and reads the confirm argument under one shared constant, so the name a schema advertises
 * is the name looked up in a call; a call without a text value leaves argv as it was.
 */
#include "mcp/tool_confirm.hpp"

#include "mcp/tool_argv.hpp"
#include "mcp/tool_schema.hpp"

namespace zib::mcp {

namespace {

// The schema property of the `confirm` argument.
nlohmann::json confirm_tool_property() {
  return tool_schema_property(
      "string",
      "Exact target passed as --confirm; a critical command run with execute=true needs it");
}

}  // namespace

void add_confirm_tool_property(nlohmann::json& properties) {
  properties[std::string(kConfirmArgument)] = confirm_tool_property();
}

void push_confirm_argument(std::vector<std::string>& argv, const nlohmann::json& arguments) {
  if (auto target = text_argument(arguments, kConfirmArgument)) {
    push_option(argv, "--confirm", std::move(*target));
  }
}

}  // namespace zib::mcp
