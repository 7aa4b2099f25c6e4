#pragma once

// Small helpers for writing record fields into JSON objects. Internal to the
// agent layer's record writers.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::agent::detail {

// Sets `key` only when the value is present.
template <typename T>
void set_if_present(nlohmann::json& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

// An array of the records' JSON forms, in order.
template <typename Record, typename ToJson>
nlohmann::json array_of(const std::vector<Record>& records, ToJson&& to_json) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& record : records) out.push_back(to_json(record));
  return out;
}

}  // namespace zib::agent::detail
