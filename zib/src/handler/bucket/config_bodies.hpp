#pragma once

// The request bodies that are more than the --config JSON re-written: the
// trash payload with its aliases and defaults, the CDN notification body
// (flat layout converted, canonical layout validated), and the redundancy
// transition body whose target type moves into the query.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zib/src/handler/bucket/config_operation.hpp"

namespace zib::jovzib::bucket_config {

inline constexpr std::uint64_t kTrashDefaultCleanInterval = 7;
inline constexpr std::string_view kTrashDefaultForbiddenOverWrite = "Disabled";
inline constexpr std::string_view kTrashDefaultPath = ".Trash/";

// {"Trash": {...}} with Status and ForbiddenOverWrite normalised and the
// service defaults filled in; members it does not know are kept.
Result<nlohmann::json> normalize_trash_payload(nlohmann::json value);

// The canonical CDN notification body ({"Role", "Rules": [...]}) of a
// canonical or flat input, validated.
Result<nlohmann::json> normalize_cdn_notification_value(nlohmann::json value);

struct RedundancyTransitionBody {
  std::string body;
  std::optional<std::string> target_redundancy;
};

// The --config value without its `TargetRedundancy`, which is returned
// apart (it travels as a query parameter).
Result<RedundancyTransitionBody> redundancy_transition_body(const nlohmann::json& value);

}  // namespace zib::jovzib::bucket_config
