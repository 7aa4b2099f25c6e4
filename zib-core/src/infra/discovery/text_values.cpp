/*
 * Turns setting and environment text into usable values: blank text counts as absent, and a number
 * must fill the whole string. The number parser does not trim, so " 5" is refused unless the
 * caller trims it first.
 */
#include "infra/discovery/text_values.hpp"

#include <algorithm>
#include <charconv>

#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::infra {

std::string_view trim_blanks(std::string_view text) { return platform::trim_unicode_whitespace(text); }

std::optional<std::string> trimmed_non_empty(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim_blanks(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // One plus sign is already gone, so "+5" gives 5 while "++5" and a lone "+" fail here.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 18446744073709551616 overflows 64 bits and sets `ec`; with a `max` of 65535, 65536 converts
  // but fails the last test.
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

bool env_flag_set(std::string_view name) { return trimmed_non_empty(platform::env::get(name)).has_value(); }

}  // namespace zib::infra
