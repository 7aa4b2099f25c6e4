#pragma once

// The body of an advanced action: the --config input as read, and the checks
// and fills that five APIs apply so that a hand-written body meets the
// service's schema. Fixed bodies are written again as compact JSON with
// their keys in ascending order.

#include <optional>
#include <string>
#include <string_view>

#include "zib/src/handler/advanced/request_builder.hpp"

namespace zib::jovzib::advanced {

// Reads `config` and applies the body fix of the operation's API.
Result<std::string> advanced_body(const AdvancedAction& row, const GenericArgs& args,
                                  const std::optional<std::string>& region_fallback,
                                  std::string_view config);

// The Tag of a fixed template body (empty when it has none).
std::string data_process_template_tag(std::string_view body);

}  // namespace zib::jovzib::advanced
