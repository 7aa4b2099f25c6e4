#pragma once

// The texts of the object-storage set's seven utility commands, each held
// once: the one line their help opens with and their line in the set's
// top-level command table. The command list and the registry's top-level
// table read them here.

#include <array>
#include <string_view>
#include <type_traits>

namespace zib::jovzib::cli {

struct UtilityCommandTexts {
  std::string_view word;     // "api"
  std::string_view summary;  // the help's first line: "Raw API passthrough"
  // The top-level table's line where it reads otherwise ("Inspect API
  // metadata"); empty: the summary.
  std::string_view listing = {};

  constexpr std::string_view top_level_line() const { return listing.empty() ? summary : listing; }
};

inline constexpr std::array<UtilityCommandTexts, 7> kUtilityCommandTexts = {{
    {"capabilities", "Discover CLI capabilities"},
    {"api", "Raw API passthrough", "Inspect API metadata"},
    {"config", "Configuration management"},
    {"completion", "Generate shell completion"},
    {"serve", "Start MCP server"},
    {"skill", "Manage/export skill metadata"},
    {"doctor", "Environment diagnostics"},
}};

// The texts of `word`; a word that is not a utility command does not
// compile where the lookup is a constant, and is empty texts otherwise.
constexpr UtilityCommandTexts utility_command_texts(std::string_view word) {
  for (const UtilityCommandTexts& texts : kUtilityCommandTexts) {
    if (texts.word == word) return texts;
  }
  if (std::is_constant_evaluated()) throw "not a utility command";
  return UtilityCommandTexts{word, {}, {}};
}

}  // namespace zib::jovzib::cli
