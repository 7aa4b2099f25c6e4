#pragma once

// The body of an advanced action: the --config input as read, and the checks
// and fills that five APIs apply so that a hand-written body meets the
// service's schema. Fixed bodies are written again as compact JSON with
// their keys in ascending order.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zib/src/handler/advanced/request_builder.hpp"

namespace zib::jovzib::advanced {

// Reads `config` and applies the body fix of the operation's API.
Result<std::string> advanced_body(const AdvancedAction& row, const GenericArgs& args,
                                  const std::optional<std::string>& region_fallback,
                                  std::string_view config);

Result<nlohmann::json> parse_json_object_body(std::string_view body, std::string_view command);
Result<std::string> serialize_json_object_body(const nlohmann::json& object);

Result<std::string> accelerator_create_body(std::string_view body, const GenericArgs& args,
                                            const std::optional<std::string>& region_fallback);
Result<std::string> access_point_create_body(std::string_view body);
Result<std::string> image_style_separator_body(std::string_view body);
Result<std::string> data_process_template_body(std::string_view body);
Result<std::string> dataset_create_body(std::string_view body);

// The Tag of a fixed template body (empty when it has none).
std::string data_process_template_tag(std::string_view body);

}  // namespace zib::jovzib::advanced
