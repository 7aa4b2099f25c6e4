#pragma once

// The English-to-Chinese dictionary behind the Chinese help pages (the help
// texts of the one catalog, zh_catalog.hpp), and the translation that walks
// a help text with it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zib::uni {

// One dictionary pair: the English text to find and the Chinese text that
// replaces it. Both point at static storage.
struct ZhEntry {
  std::string_view english;
  std::string_view chinese;
};

// The catalog's help-page texts, in catalog order.
std::span<const ZhEntry> zh_dictionary_in_list_order();

// The entries in matching order: by byte length of the English text, longest
// first; entries of equal length keep their list order. Built once per
// process on first use (safe to call from several threads at once).
const std::vector<ZhEntry>& zh_dictionary();

// Translates a help text: at each position the first entry (in matching
// order) whose English text starts there is replaced by its Chinese text;
// otherwise one whole UTF-8 sequence (or one stray byte) is copied. Matching
// is byte-exact and case-sensitive, with no regard to word boundaries.
std::string build_localized_help(std::string_view text);

// The same translation with a command table's own pairs first: an entry of
// `own_texts` stands in for the dictionary's entry with the same English
// text (or joins the dictionary when it has none), so the table's Chinese
// wins over the shared one.
std::string build_localized_help(std::string_view text, std::span<const ZhEntry> own_texts);

}  // namespace zib::uni
