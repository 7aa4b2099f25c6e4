#include "zib/src/cli/low_level/low_level_zh_help.hpp"

#include <set>
#include <string_view>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {
namespace {

class PairCollector {
 public:
  void add(std::string_view english, std::string_view chinese) {
    if (english.empty() || chinese.empty() || english == chinese) return;
    if (!seen_.insert(std::string(english)).second) return;
    pairs_.push_back({std::string(english), std::string(chinese)});
  }
  std::vector<LowLevelZhPair> take() { return std::move(pairs_); }

 private:
  std::set<std::string> seen_;
  std::vector<LowLevelZhPair> pairs_;
};

std::vector<LowLevelZhPair> collect_pairs(bool advanced_only) {
  PairCollector pairs;
  for (const GroupRow& group : low_level_groups()) {
    if (advanced_only && group.family != LowLevelFamily::Advanced) continue;
    pairs.add(group.about, group.about_zh);
    for (const ActionRow& action : group.actions) {
      pairs.add(action.about, action.about_zh);
      for (const OptionRow& option : action.options) pairs.add(option.help, option.help_zh);
    }
  }
  return pairs.take();
}

}  // namespace

const std::vector<LowLevelZhPair>& low_level_zh_help_pairs() {
  static const std::vector<LowLevelZhPair> pairs = collect_pairs(false);
  return pairs;
}

const std::vector<LowLevelZhPair>& advanced_zh_help_pairs() {
  static const std::vector<LowLevelZhPair> pairs = collect_pairs(true);
  return pairs;
}

}  // namespace zib::jovzib::cli
