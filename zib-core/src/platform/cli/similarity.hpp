#pragma once

// "Did you mean" support: the candidate closest to a mistyped word.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::platform::cli {

// Jaro similarity of two byte strings, from 0 (nothing alike) to 1 (equal).
double jaro_similarity(std::string_view a, std::string_view b);

// The most similar candidate whose similarity is above 0.7, if any.
std::optional<std::string> closest_match(std::string_view word,
                                         const std::vector<std::string>& candidates);

}  // namespace zib::platform::cli
