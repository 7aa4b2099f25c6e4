#pragma once

// The member names of a JSON object in the order it keeps them, so tests can
// assert on key order and on which members a record writes.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::agent::test_support {

inline std::vector<std::string> keys_of(const nlohmann::json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

}  // namespace zib::agent::test_support
