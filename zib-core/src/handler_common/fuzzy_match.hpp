#pragma once

// Fuzzy matching of search words against command texts, shared by the
// capability searches of every command set: Unicode lower-casing and the
// Jaro-Winkler similarity over Unicode scalar values (built on the Jaro
// similarity of the command-line layer).

#include <string>
#include <string_view>

namespace zib::handler_common {

// Full Unicode lower-casing of each scalar value; ill-formed bytes kept
// (each as its own value).
std::u32string unicode_lower(std::string_view text);

// Jaro boosted by 0.1 per common leading value (at most four) when it
// exceeds 0.7.
double jaro_winkler(const std::u32string& a, const std::u32string& b);

}  // namespace zib::handler_common
