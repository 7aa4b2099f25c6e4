/*
 * Reads a byte count in one pass: leading digits become a number, the rest names a multiplier, and
 * the two are multiplied. Both arithmetic steps are checked before they run, so a result never
 * wraps.
 */
#include "handler_common/size_text.hpp"

#include <string>

#include "platform/text/ascii_case.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::handler_common {

namespace {

// The multiplier of a unit text (already trimmed, any case); nullopt for an
// unknown unit. The empty text and "b" are 1.
std::optional<std::uint64_t> size_unit_multiplier(std::string_view unit) {
  const std::string lower = platform::ascii_lower(unit);
  if (lower.empty() || lower == "b") return 1;
  if (lower == "k" || lower == "kb" || lower == "kib") return std::uint64_t{1} << 10;
  if (lower == "m" || lower == "mb" || lower == "mib") return std::uint64_t{1} << 20;
  if (lower == "g" || lower == "gb" || lower == "gib") return std::uint64_t{1} << 30;
  if (lower == "t" || lower == "tb" || lower == "tib") return std::uint64_t{1} << 40;
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> parse_size_text(std::string_view text) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(text);
  std::size_t digits = 0;
  while (digits < trimmed.size() && trimmed[digits] >= '0' && trimmed[digits] <= '9') ++digits;
  // A sign or a bare unit stops here. "1.5G" gets past with the digit 1, then fails because ".5G"
  // is no unit.
  if (digits == 0) return std::nullopt;
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const std::uint64_t digit = static_cast<std::uint64_t>(trimmed[i] - '0');
    // Tests number * 10 + digit without computing it: after 1844674407370955161 a digit 5 gives
    // exactly UINT64_MAX and passes, a 6 is refused.
    if (number > (UINT64_MAX - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  const std::optional<std::uint64_t> multiplier =
      size_unit_multiplier(platform::trim_unicode_whitespace(trimmed.substr(digits)));
  if (!multiplier) return std::nullopt;
  // The zero test guards the division. "16777215T" fits, while "16777216T" would be 2^64 and is
  // refused.
  if (number != 0 && *multiplier > UINT64_MAX / number) return std::nullopt;
  return number * *multiplier;
}

}  // namespace zib::handler_common
