#pragma once

// An optional value as a JSON member: the value, or null when absent.

#include <optional>

#include <nlohmann/json.hpp>

namespace zib::platform {

template <typename Json = nlohmann::json, typename T>
Json json_or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace zib::platform
