#pragma once

// The two capability-row shapes that the drive meta commands print for a
// catalog entry (agent/command_model_rows): the command's word goes under
// "domain".

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "agent/command_model_rows.hpp"

namespace zib::kelmor::handler {

// The compact row: the entry's scalar fields and api_actions, its layer as
// the catalog writes it ("high-level"); no parameters and no examples.
nlohmann::json kelmor_capability_row(const agent::CommandModelEntry& entry);

// The full row: every catalog field, with the examples rewritten to start with
// the drive set's example prefix `prefix`.
nlohmann::json kelmor_capability_detail(const agent::CommandModelEntry& entry, std::string_view prefix);

}  // namespace zib::kelmor::handler
