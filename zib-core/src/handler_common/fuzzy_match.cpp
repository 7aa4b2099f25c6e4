/*
 * Lower-cases text into scalar values and scores two such strings, so that a match counts
 * characters rather than bytes.
 */
#include "handler_common/fuzzy_match.hpp"

#include <optional>

#include <utf8proc.h>

#include "platform/cli/similarity.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

std::u32string unicode_lower(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    std::optional<char32_t> scalar = platform::decode_utf8_scalar(text, next);
    if (!scalar) {
      out.push_back(static_cast<unsigned char>(text[pos]));
      ++pos;
      continue;
    }
    // This letter lowers to two scalars, which utf8proc_tolower cannot return as it yields a
    // single one.
    if (*scalar == U'\u0130') {
      out += U"i\u0307";
    } else {
      out.push_back(static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(*scalar))));
    }
    pos = next;
  }
  return out;
}

double jaro_winkler(const std::u32string& a, const std::u32string& b) {
  double similarity = platform::cli::jaro_similarity(a, b);
  if (similarity <= 0.7) return similarity;
  std::size_t prefix = 0;
  while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  // The boost scales with what is missing to 1, so the score never passes 1: 0.8 with two common
  // leading values gives 0.8 + 0.1 * 2 * 0.2 = 0.84.
  return similarity + 0.1 * static_cast<double>(prefix) * (1.0 - similarity);
}

}  // namespace zib::handler_common
