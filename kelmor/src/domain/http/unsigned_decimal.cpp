/*
 * Reads a strict unsigned decimal by dropping one leading "+" and requiring from_chars to use up
 * the rest.
 */
#include "kelmor/src/domain/http/unsigned_decimal.hpp"

#include <charconv>

namespace zib::kelmor::domain {

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Refuses a lone "+" and a second sign, as in "++5".
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace zib::kelmor::domain
