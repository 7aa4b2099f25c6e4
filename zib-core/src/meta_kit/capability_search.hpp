#pragma once

// The capabilities command's search, one for every command set: a set hands
// in the labelled texts of each row (command, description, API names...)
// and gets the best field's score, or nothing when no field is close
// enough; rows are then ranked by score.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib::meta_kit {

// The lowest score a row is kept with.
inline constexpr double kSearchThreshold = 0.85;

// The score of a field that holds the query without being equal to it.
enum class ContainedScore {
  Flat,         // 0.92
  ByLengthGap,  // 1 - 0.05 d / (d + 16), d the bytes the field has beyond the query
};

// Which fields match a query.
enum class SearchMatch {
  // Unicode lower-cased: equal, containing, or similar fields.
  Similar,
  // ASCII lower-cased: equal or containing fields only, the plain filter of
  // a set that lists its rows in its own order.
  AsciiContained,
};

// {label, text} of each searched field of a row, in order of preference.
using SearchFields = std::vector<std::pair<std::string, std::string>>;

struct FieldScore {
  double score = 0.0;
  std::string label;
};

// The best field for `query`, both lower-cased as `match` says: 1.0 for an
// equal field, the contained score for one holding the query, else (when
// Similar) its Jaro-Winkler similarity when at least kSearchThreshold. Empty
// fields never score; the first of equally scoring fields wins.
std::optional<FieldScore> score_search_fields(const SearchFields& fields, std::string_view query,
                                              ContainedScore contained,
                                              SearchMatch match = SearchMatch::Similar);

// The same over several query words: the first scoring word sets the
// result, a later one takes over with an equal or higher score.
std::optional<FieldScore> score_search_words(const SearchFields& fields,
                                             const std::vector<std::string>& words, ContainedScore contained);

template <typename T>
struct Scored {
  T item;
  FieldScore score;
};

// Highest score first; equal scores keep their order.
template <typename T>
void rank_by_score(std::vector<Scored<T>>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const Scored<T>& a, const Scored<T>& b) { return a.score.score > b.score.score; });
}

}  // namespace zib::meta_kit
