#pragma once

// How alike two words are, and the "did you mean" candidate closest to a
// mistyped word.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::platform::cli {

// Jaro similarity of two sequences of values (bytes widened, or Unicode
// scalar values), from 0 (nothing alike) to 1 (equal); 1 for two empty
// sequences, 0 when only one is empty.
double jaro_similarity(std::u32string_view a, std::u32string_view b);

// The most similar candidate, byte for byte, whose similarity is above 0.7,
// if any.
std::optional<std::string> closest_match(std::string_view word,
                                         const std::vector<std::string>& candidates);

}  // namespace zib::platform::cli
