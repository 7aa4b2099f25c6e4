#include "content_range/announced_length.hpp"

#include <cstdint>
#include <limits>

namespace zib::handler_common {

AnnouncedLength read_announced_length(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return {};
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  bool too_large = false;
  for (const char c : text) {
    if (c < '0' || c > '9') return {};
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (too_large || value > (kLargest - digit) / 10) {
      too_large = true;
      continue;
    }
    value = value * 10 + digit;
  }
  if (too_large || (negative && value != 0)) return {AnnouncedLength::Kind::Impossible, 0};
  return {AnnouncedLength::Kind::Count, value};
}

}  // namespace zib::handler_common
