/*
 * Scores how alike two words are and uses the score to suggest a replacement for a mistyped one.
 * `closest_match` widens the bytes of the word and of each candidate, has `jaro_similarity` score
 * each pair, and keeps the best score above a fixed threshold.
 */
#include "platform/cli/similarity.hpp"

#include <algorithm>

namespace zib::platform::cli {
namespace {

// Each byte as a value of its own.
std::u32string widened_bytes(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (const char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

}  // namespace

double jaro_similarity(std::u32string_view a, std::u32string_view b) {
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  // Equal values pair up only within this distance: two words of length 6 give 3 - 1 = 2. The
  // inner maximum keeps the subtraction from wrapping below zero for words of length 1.
  const std::size_t window = std::max<std::size_t>(std::max(a.size(), b.size()) / 2, 1) - 1;
  std::vector<bool> a_matched(a.size(), false);
  std::vector<bool> b_matched(b.size(), false);
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t from = i > window ? i - window : 0;
    const std::size_t to = std::min(i + window + 1, b.size());
    for (std::size_t j = from; j < to; ++j) {
      if (b_matched[j] || a[i] != b[j]) continue;
      a_matched[i] = b_matched[j] = true;
      ++matches;
      break;
    }
  }
  if (matches == 0) return 0.0;
  std::size_t transpositions = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a_matched[i]) continue;
    while (!b_matched[j]) ++j;
    // Walks the paired values of both sides in order. For "martha" and "marhta" all 6 pair up and
    // 2 are out of place, so the score is (1 + 1 + 5/6) / 3, about 0.944.
    if (a[i] != b[j]) ++transpositions;
    ++j;
  }
  const double m = static_cast<double>(matches);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
          (m - static_cast<double>(transpositions) / 2.0) / m) /
         3.0;
}

std::optional<std::string> closest_match(std::string_view word,
                                         const std::vector<std::string>& candidates) {
  const std::u32string wide_word = widened_bytes(word);
  std::optional<std::string> best;
  double best_score = 0.7;
  for (const std::string& candidate : candidates) {
    double score = jaro_similarity(wide_word, widened_bytes(candidate));
    // The strict comparison lets the earlier candidate win a tie.
    if (score > best_score) {
      best_score = score;
      best = candidate;
    }
  }
  return best;
}

}  // namespace zib::platform::cli
