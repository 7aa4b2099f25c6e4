#pragma once

// Finds English prose in output that should be Chinese: what may stay in
// English is names, URIs, placeholders, option words, code spans and
// command lines, never a sentence.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::uni::contract {

// The English phrases of one line of output.
std::vector<std::string> english_phrases_in_line(std::string_view line);

// The English phrases of every line of a text, or of every string of a JSON
// value (command paths are names and are skipped), added to `found`.
void collect_from_text(std::string_view text, std::vector<std::string>& found);
void collect_from_json(const nlohmann::json& value, std::vector<std::string>& found);

}  // namespace zib::uni::contract
