#include "kelmor/src/domain/http/ascii_text.hpp"

#include <charconv>

#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::domain {
namespace {

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view trim_ascii(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

bool is_ascii_blank(std::string_view text) { return trim_ascii(text).empty(); }

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

bool has_control_character(std::string_view text, std::size_t* scalars) {
  std::size_t offset = 0;
  std::size_t count = 0;
  bool control = false;
  while (offset < text.size()) {
    auto scalar = platform::decode_utf8_scalar(text, offset);
    if (!scalar) {
      ++offset;
      continue;
    }
    ++count;
    if (*scalar <= 0x1F || (*scalar >= 0x7F && *scalar <= 0x9F)) control = true;
  }
  if (scalars) *scalars = count;
  return control;
}

}  // namespace zib::kelmor::domain
