/*
 * Fixes the wildcard rules for drive paths in one place, so that the include, exclude and name
 * patterns read "*" and "?" alike.
 */
#include "kelmor/src/handler/listing/path_patterns.hpp"

#include "platform/text/wildcard.hpp"

namespace zib::kelmor::handler {

namespace {

// Drive paths know one wildcard, "*"; a "?" is a literal byte.
constexpr platform::WildcardRules kDrivePathWildcards{.question_mark_matches_one_byte = false,
                                                      .star_meets_star_literally = false};

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view subject) {
  return platform::wildcard_matches(pattern, subject, kDrivePathWildcards);
}

bool passes_include_exclude(std::string_view subject, const Pattern& include,
                            const Pattern& exclude) {
  // Exclude is tested first and wins: a path that matches both patterns fails. With neither
  // pattern set, any path passes.
  if (exclude && wildcard_match(*exclude, subject)) return false;
  if (include) return wildcard_match(*include, subject);
  return true;
}

}  // namespace zib::kelmor::handler
