#pragma once

// The two capability-row shapes that the drive meta commands print for a
// catalog entry.

#include <nlohmann/json_fwd.hpp>

#include "kelmor/src/handler/model/catalog.hpp"

namespace zib::kelmor::handler {

// The compact row: the entry's scalar fields and api_actions; no parameters
// and no examples.
nlohmann::json kelmor_capability_row(const KelmorCatalogEntry& entry);

// The full row: every catalog field, with the examples rewritten to start with
// the example prefix.
nlohmann::json kelmor_capability_detail(const KelmorCatalogEntry& entry);

}  // namespace zib::kelmor::handler
