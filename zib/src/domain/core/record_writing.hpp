#pragma once

// Writing records as JSON values: lists as arrays in entry order, optional
// members only when present.

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {

template <typename Record>
nlohmann::json json_array_of(const std::vector<Record>& records) {
  nlohmann::json array = nlohmann::json::array();
  for (const Record& record : records) array.push_back(to_json(record));
  return array;
}

template <typename T>
void set_when_present(nlohmann::json& object, const char* key, const std::optional<T>& value) {
  if (!value) return;
  if constexpr (requires { to_json(*value); }) {
    object[key] = to_json(*value);
  } else {
    object[key] = *value;
  }
}

}  // namespace zib::jovzib::domain
