#pragma once

// The English-to-Chinese help pairs of the low-level groups, taken from
// their rows: group abouts and examples, action abouts and option helps.
// The Chinese help translation adds them to its dictionary.

#include <string>
#include <vector>

namespace zib::jovzib::cli {

struct LowLevelZhPair {
  std::string english;
  std::string chinese;
};

// One pair per distinct English text, in table order; a text given two
// Chinese forms keeps the first.
const std::vector<LowLevelZhPair>& low_level_zh_help_pairs();

// The same pairs of the advanced groups alone (their abouts, action helps
// and the generic option helps). Their Chinese texts are the groups' own and
// stand before the shared help dictionary's.
const std::vector<LowLevelZhPair>& advanced_zh_help_pairs();

}  // namespace zib::jovzib::cli
