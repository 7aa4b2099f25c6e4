#pragma once

// What a JSON value costs to hold: an estimate of its bytes in memory and
// how deeply its arrays and objects nest. Measured without recursion, so any
// value can be measured.

#include <cstddef>

#include <nlohmann/json.hpp>

namespace zib::platform::jmespath::detail {

struct Footprint {
  std::size_t bytes = 0;  // estimated, allocator overhead included
  std::size_t depth = 0;  // 0 for a scalar, 1 for [1] or {}, 2 for [[1]]
};

Footprint measure(const nlohmann::json& value);

}  // namespace zib::platform::jmespath::detail
