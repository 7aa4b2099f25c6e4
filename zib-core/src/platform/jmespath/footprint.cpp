/*
 * Estimates the memory and nesting of a JSON value by walking it with an explicit stack of
 * pointers and depths. Each value popped adds a fixed cost, strings and keys add their length, and
 * containers push their children one level deeper, so the walk touches every nested value once.
 */
#include "platform/jmespath/footprint.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace zib::platform::jmespath::detail {

namespace {

// Rough sizes of what nlohmann::json allocates: the value itself, a string
// object, a vector or map header, a map node around a member.
constexpr std::size_t kValueBytes = sizeof(nlohmann::json);
constexpr std::size_t kStringBytes = 32;
constexpr std::size_t kContainerBytes = 48;
constexpr std::size_t kMemberBytes = 64;

}  // namespace

Footprint measure(const nlohmann::json& value) {
  Footprint total;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [at, depth] = pending.back();
    pending.pop_back();
    total.bytes += kValueBytes;
    total.depth = std::max(total.depth, depth);
    if (at->is_string()) {
      total.bytes += kStringBytes + at->get_ref<const std::string&>().size();
    } else if (at->is_array()) {
      total.bytes += kContainerBytes;
      // Counted here rather than through the children, because an empty container pushes none and
      // would otherwise measure as a scalar.
      total.depth = std::max(total.depth, depth + 1);
      for (const auto& element : *at) pending.emplace_back(&element, depth + 1);
    } else if (at->is_object()) {
      total.bytes += kContainerBytes;
      total.depth = std::max(total.depth, depth + 1);
      for (auto member = at->begin(); member != at->end(); ++member) {
        // The member's value adds its own share when it is popped. An object {"ab": 1} thus costs
        // two values plus 48 + 64 + 32 + 2 bytes.
        total.bytes += kMemberBytes + kStringBytes + member.key().size();
        pending.emplace_back(&member.value(), depth + 1);
      }
    }
  }
  return total;
}

}  // namespace zib::platform::jmespath::detail
