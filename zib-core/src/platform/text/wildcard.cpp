#include "platform/text/wildcard.hpp"

#include <cstddef>
#include <optional>

namespace zib::platform {

namespace {

bool has_wildcard(std::string_view pattern, WildcardRules rules) {
  return pattern.find_first_of(rules.question_mark_matches_one_byte ? "*?" : "*") !=
         std::string_view::npos;
}

// Greedy walk of text and pattern together, backtracking to the most recent
// "*" on a mismatch.
bool matches_whole_text(std::string_view pattern, std::string_view text, WildcardRules rules) {
  const auto is_star = [&](std::size_t p, std::size_t t) {
    return pattern[p] == '*' && !(rules.star_meets_star_literally && text[t] == '*');
  };
  const auto matches_byte = [&](std::size_t p, std::size_t t) {
    return pattern[p] == text[t] || (rules.question_mark_matches_one_byte && pattern[p] == '?');
  };
  std::size_t t = 0;
  std::size_t p = 0;
  std::optional<std::size_t> star;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && is_star(p, t)) {
      star = p;
      star_text = t;
      ++p;
    } else if (p < pattern.size() && matches_byte(p, t)) {
      ++t;
      ++p;
    } else if (star) {
      p = *star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool wildcard_matches(std::string_view pattern, std::string_view text, WildcardRules rules) {
  if (!has_wildcard(pattern, rules)) return text.find(pattern) != std::string_view::npos;
  return matches_whole_text(pattern, text, rules);
}

}  // namespace zib::platform
