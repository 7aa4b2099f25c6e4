// Under `--language zh` every leaf's help and describe record is Chinese:
// what stays in English is names, URIs, placeholders, option words, code
// spans and command lines, never a sentence.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "english_prose.hpp"
#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

// Checks the detector itself first, since the walk below is only as good as its idea of an English
// phrase.
TEST(ChineseComplete, ProseDetectorTellsSentencesFromNames) {
  struct Case {
    std::string_view line;
    std::size_t phrases;
  };
  // The counts are phrases, not words: a whole English sentence is 1, and so is an English run
  // inside a Chinese line. The last two rows differ in their punctuation and in "or" against "或",
  // which alone takes the count from 1 to 0.
  const Case cases[] = {
      {"Use control endpoint for management APIs.", 1},
      {"  --output <FORMAT>   输出格式：json/table/csv", 0},
      {"  zib-cli config set region cn-beijing", 0},
      {"值 `printf '%s' \"$SECRET\" | jov-zib config set secret_access_key -` 读取", 0},
      {"认证模式：aksk 或 oauth", 0},
      {"预留给未来的 Kelmor raw API 执行", 1},
      {"\"STANDARD\", \"IA\", \"ARCHIVE_FR\", \"COLD_ARCHIVE\", \"ARCHIVE\"", 0},
      {"目标 kelmor://inst-1/space-1/docs/ [possible values: json, table, csv, yaml]", 0},
      {"要写入的值。 Give `-` to read the value from standard input, so a secret", 1},
      {"  auth_mode (aksk, oauth, or unified) / region / endpoint", 1},
      {"  auth_mode（aksk、oauth 或 unified）/ region / endpoint", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english_phrases_in_line(c.line).size(), c.phrases) << c.line;
  }
}

TEST(ChineseComplete, EveryLeafHelpAndDescribeIsChinese) {
  const std::vector<Leaf> leaves = all_leaves();
  // Without a floor, a walk that found few or no leaves would pass without checking anything.
  ASSERT_GT(leaves.size(), 300u);
  std::mutex guard;
  // A set per command, so a phrase found in both help and describe is reported once.
  std::map<std::string, std::set<std::string>> english_by_command;
  for_each_leaf(leaves, [&](const Leaf& leaf) {
    const std::string name = leaf_name(leaf);
    std::vector<std::string> help_args = leaf.words;
    help_args.insert(help_args.end(), {"--help", "--language", "zh"});
    testkit::CliRun help = testkit::run_cli(leaf.executable, help_args, clean_run_options());
    std::vector<std::string> describe_args = leaf.words;
    describe_args.insert(describe_args.end(), {"--describe", "--language", "zh", "-o", "json"});
    testkit::CliRun describe = testkit::run_cli(leaf.executable, describe_args, clean_run_options());

    // Local to the callback, so the runs and the scanning need no lock; only the merge into the
    // shared map takes it.
    std::vector<std::string> found;
    // A failed run is recorded but does not end the callback, so whatever was printed is still
    // scanned.
    EXPECT_EQ(help.exit_code, 0) << name << " --help\n" << help.stderr_data;
    collect_from_text(help.stdout_data, found);
    EXPECT_EQ(describe.exit_code, 0) << name << " --describe\n" << describe.stderr_data;
    nlohmann::json record = nlohmann::json::parse(describe.stdout_data, nullptr, false);
    EXPECT_FALSE(record.is_discarded()) << name << "\n" << describe.stdout_data;
    // Output that is not JSON has already failed the check above and has no record to scan.
    if (!record.is_discarded()) collect_from_json(record, found);
    if (found.empty()) return;
    std::lock_guard lock(guard);
    english_by_command[name].insert(found.begin(), found.end());
  });
  // Reported after the walk, so failures come out in command order, one for each phrase.
  for (const auto& [command, phrases] : english_by_command) {
    for (const std::string& phrase : phrases) ADD_FAILURE() << command << ": \"" << phrase << "\"";
  }
}

}  // namespace
}  // namespace zib::uni::contract
