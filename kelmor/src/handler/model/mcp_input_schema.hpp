#pragma once

// The input schema of the MCP tool of a drive catalog command.

#include <nlohmann/json_fwd.hpp>

#include "kelmor/src/handler/model/catalog.hpp"

namespace zib::kelmor::handler {

// {"type": "object", "properties": …, "required": […], "additionalProperties":
// false}: one property per catalog parameter (typed by its name) plus the nine
// global properties (execute, dry_run, describe, profile, output, region,
// endpoint, verbose, quiet), which win over a parameter of the same name,
// and "confirm" for the commands that take --force;
// "required" lists the required parameters in row order.
nlohmann::json kelmor_mcp_input_schema(const agent::CommandModelEntry& entry);

}  // namespace zib::kelmor::handler
