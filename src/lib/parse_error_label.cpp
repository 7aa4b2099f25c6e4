/*
 * Builds the label by joining the set word with the words after its first occurrence, stopping
 * after two, at the list's end or at a dash.
 */
#include "lib/parse_error_label.hpp"

#include <algorithm>

namespace zib::uni {

std::string parse_error_label(const ArgList& list, CommandSetKind set) {
  const std::string word(set_word(set));
  std::string label = word;
  // The search starts at begin() + 1, which an empty list does not have.
  if (list.empty()) return label;
  auto next = std::find(list.begin() + 1, list.end(), word);
  if (next == list.end()) return label;
  constexpr int kWordsAfterSet = 2;
  ++next;
  for (int taken = 0; taken < kWordsAfterSet && next != list.end() && !next->starts_with("-"); ++taken, ++next) {
    label += ' ' + *next;
  }
  return label;
}

}  // namespace zib::uni
