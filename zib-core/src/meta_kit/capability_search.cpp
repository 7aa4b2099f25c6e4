/*
 * Scores the labelled texts of a row against a query and keeps the best one. Equality gives 1.0,
 * containment goes through contained_score, and the Unicode path falls back to Jaro-Winkler
 * similarity. The word search runs that Unicode path once per word and keeps one result, so a
 * single matching word is enough for a row.
 */
#include "meta_kit/capability_search.hpp"

#include "handler_common/fuzzy_match.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::meta_kit {
namespace {

double contained_score(ContainedScore rule, std::size_t field_bytes, std::size_t query_bytes) {
  if (rule == ContainedScore::Flat) return 0.92;
  // The min keeps the unsigned subtraction from wrapping when the query has more bytes than the
  // field. A 20-byte field and a 4-byte query give a gap of 16 and a score of 1 - 0.05 * 16 / 32 =
  // 0.975; longer gaps approach 0.95.
  const double gap = static_cast<double>(field_bytes - std::min(field_bytes, query_bytes));
  return std::max(0.92, 1.0 - 0.05 * gap / (gap + 16.0));
}

// The field's score when it equals or holds the query, ASCII lower-cased.
std::optional<double> ascii_contained_score(std::string_view value, std::string_view query, ContainedScore contained) {
  const std::string v = platform::ascii_lower(value);
  const std::string q = platform::ascii_lower(query);
  if (v == q) return 1.0;
  // An empty query is found in any string, so it matches each non-empty field here.
  if (v.find(q) != std::string::npos) return contained_score(contained, value.size(), query.size());
  return std::nullopt;
}

std::optional<FieldScore> best_ascii_contained(const SearchFields& fields, std::string_view query,
                                               ContainedScore contained) {
  std::optional<FieldScore> best;
  for (const auto& [label, value] : fields) {
    if (value.empty()) continue;
    const std::optional<double> score = ascii_contained_score(value, query, contained);
    if (score && (!best || *score > best->score)) best = FieldScore{*score, label};
  }
  return best;
}

}  // namespace

std::optional<FieldScore> score_search_fields(const SearchFields& fields, std::string_view query,
                                              ContainedScore contained, SearchMatch match) {
  if (match == SearchMatch::AsciiContained) return best_ascii_contained(fields, query, contained);
  const std::u32string q = handler_common::unicode_lower(query);
  std::optional<FieldScore> best;
  for (const auto& [label, value] : fields) {
    if (value.empty()) continue;
    const std::u32string v = handler_common::unicode_lower(value);
    double score = 0.0;
    if (v == q) {
      score = 1.0;
    } else if (v.find(q) != std::u32string::npos) {
      score = contained_score(contained, value.size(), query.size());
    } else {
      score = handler_common::jaro_winkler(v, q);
      // Only similarity needs the cut: the other two branches yield at least 0.92.
      if (score < kSearchThreshold) continue;
    }
    if (!best || score > best->score) best = FieldScore{score, label};
  }
  return best;
}

std::optional<FieldScore> score_search_words(const SearchFields& fields,
                                             const std::vector<std::string>& words,
                                             ContainedScore contained) {
  std::optional<FieldScore> kept;
  for (const std::string& word : words) {
    auto scored = score_search_fields(fields, word, contained);
    // Words scoring 0.92, 1.0 and 0.95 in turn keep the second, label included.
    if (scored && (!kept || scored->score >= kept->score)) kept = std::move(scored);
  }
  return kept;
}

}  // namespace zib::meta_kit
