#include "zh_help/zh_dictionary.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_set>

#include "platform/unicode/utf8.hpp"
#include "zh_help/zh_catalog.hpp"

namespace zib::uni {
namespace {

// The sorted entries plus, for each possible first byte, the sorted entries
// whose English text starts with it, so a position only tries candidates
// that can match there. Candidate order is the sorted order.
struct MatchingTable {
  std::vector<ZhEntry> sorted;
  std::array<std::vector<const ZhEntry*>, 256> by_first_byte;
};

std::vector<ZhEntry> sort_longest_first(std::span<const ZhEntry> entries) {
  std::vector<ZhEntry> sorted(entries.begin(), entries.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const ZhEntry& a, const ZhEntry& b) {
    return a.english.size() > b.english.size();
  });
  return sorted;
}

MatchingTable build_matching_table(std::span<const ZhEntry> entries) {
  MatchingTable table;
  table.sorted = sort_longest_first(entries);
  for (const ZhEntry& entry : table.sorted) {
    const auto first = static_cast<unsigned char>(entry.english.front());
    table.by_first_byte[first].push_back(&entry);
  }
  return table;
}

const MatchingTable& matching_table() {
  // A function-local static is initialised exactly once, even when several
  // threads arrive here first at the same time.
  static const MatchingTable table = build_matching_table(zh_dictionary_in_list_order());
  return table;
}

const ZhEntry* entry_starting_at(const MatchingTable& table, std::string_view rest) {
  const auto first = static_cast<unsigned char>(rest.front());
  for (const ZhEntry* entry : table.by_first_byte[first]) {
    if (rest.starts_with(entry->english)) return entry;
  }
  return nullptr;
}

// Length of the UTF-8 sequence at `offset`; a byte that starts no
// well-formed sequence counts alone.
std::size_t sequence_length_at(std::string_view text, std::size_t offset) {
  std::size_t next = offset;
  if (platform::decode_utf8_scalar(text, next)) return next - offset;
  return 1;
}

// The own entries in their order (an empty English text can match nothing
// and is left out), then every dictionary entry whose English text none of
// them has.
std::vector<ZhEntry> own_texts_first(std::span<const ZhEntry> own_texts) {
  std::vector<ZhEntry> merged;
  std::unordered_set<std::string_view> own_english;
  for (const ZhEntry& entry : own_texts) {
    if (entry.english.empty() || !own_english.insert(entry.english).second) continue;
    merged.push_back(entry);
  }
  for (const ZhEntry& entry : zh_dictionary_in_list_order()) {
    if (!own_english.contains(entry.english)) merged.push_back(entry);
  }
  return merged;
}

std::string translate_with(const MatchingTable& table, std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t cursor = 0;
  while (cursor < text.size()) {
    if (const ZhEntry* entry = entry_starting_at(table, text.substr(cursor))) {
      out += entry->chinese;
      cursor += entry->english.size();
      continue;
    }
    const std::size_t length = sequence_length_at(text, cursor);
    out += text.substr(cursor, length);
    cursor += length;
  }
  return out;
}

}  // namespace

std::span<const ZhEntry> zh_dictionary_in_list_order() {
  static const std::vector<ZhEntry> entries = zh_catalog_rows(kZhHelpPages);
  return entries;
}

const std::vector<ZhEntry>& zh_dictionary() { return matching_table().sorted; }

std::string build_localized_help(std::string_view text) { return translate_with(matching_table(), text); }

std::string build_localized_help(std::string_view text, std::span<const ZhEntry> own_texts) {
  if (own_texts.empty()) return build_localized_help(text);
  return translate_with(build_matching_table(own_texts_first(own_texts)), text);
}

}  // namespace zib::uni
