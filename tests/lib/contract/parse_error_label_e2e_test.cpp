// The label of a parse-error envelope is the set word and at most the two
// elements typed after it, up to the first that looks like an option: every
// leaf of the three sets, given a path after its words and an unknown flag,
// and the command lines a user mistypes, in all three sets.

#include <gtest/gtest.h>

#include <atomic>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;
using testkit::Executable;

std::string expected_label(const std::string& word, const std::vector<std::string>& typed) {
  std::string label = word;
  for (std::size_t k = 0; k < typed.size() && k < 2 && !typed[k].starts_with("-"); ++k) label += ' ' + typed[k];
  return label;
}

json envelope_of_failed_run(Executable executable, const std::vector<std::string>& args) {
  const testkit::CliRun run = testkit::run_cli(executable, args, clean_run_options());
  EXPECT_EQ(run.exit_code, 6) << run.stderr_data;
  const json envelope = json::parse(run.stderr_data, nullptr, false);
  EXPECT_TRUE(envelope.is_object()) << run.stderr_data;
  if (envelope.is_object()) {
    EXPECT_EQ(envelope["error"]["code"], "ValidationError") << run.stderr_data;
  }
  return envelope;
}

TEST(ParseErrorLabel, EveryLeafIsNamedByTheSetWordAndTheTwoElementsAfterIt) {
  std::atomic<std::size_t> checked = 0;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    std::vector<std::string> args = leaf.words;
    args.insert(args.end(), {"./src.txt", "--no-such-flag-anywhere"});
    SCOPED_TRACE(leaf_name(leaf));
    const json envelope = envelope_of_failed_run(leaf.executable, args);
    if (envelope.is_object()) {
      EXPECT_EQ(envelope["command"], expected_label(set_word(leaf.executable), args));
    }
    ++checked;
  });
  EXPECT_GT(checked.load(), 100u);
}

TEST(ParseErrorLabel, MistypedCommandLinesAreLabelledByWhatWasTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string label_after_set_word;  // "" for the set word alone
  };
  const std::vector<Case> cases = {
      {{"bucket", "nonexist"}, " bucket nonexist"},
      {{"ls", "extra1", "extra2", "--nope"}, " ls extra1"},
      {{"foo", "bar"}, " foo bar"},
      {{"-o", "json", "object", "head", "zib://b/k", "--bad"}, ""},
      {{"ls", "--nope", "extra1"}, " ls"},
  };
  for (Executable executable : kSets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(set_word(executable) + " " + c.args.front() + " " + c.args.back());
      const json envelope = envelope_of_failed_run(executable, c.args);
      if (envelope.is_object()) {
        EXPECT_EQ(envelope["command"], set_word(executable) + c.label_after_set_word);
      }
    }
  }
}

}  // namespace
}  // namespace zib::uni::contract
