// The label of a parse-error envelope names the command, never what the
// user typed as a value: every leaf of the three sets, given global options
// before its words, a path after them and an unknown flag, fails with the
// label made of its set word and its command words.

#include <gtest/gtest.h>

#include <atomic>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

TEST(ParseErrorLabel, EveryLeafIsNamedByItsCommandWordsAlone) {
  std::atomic<std::size_t> checked = 0;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    std::vector<std::string> args = {"-o", "json"};
    args.insert(args.end(), leaf.words.begin(), leaf.words.end());
    args.insert(args.end(), {"./src.txt", "--no-such-flag-anywhere"});
    const testkit::CliRun run = testkit::run_cli(leaf.executable, args, clean_run_options());
    SCOPED_TRACE(leaf_name(leaf));
    EXPECT_EQ(run.exit_code, 6) << run.stderr_data;
    const json envelope = json::parse(run.stderr_data, nullptr, false);
    ASSERT_TRUE(envelope.is_object()) << run.stderr_data;
    EXPECT_EQ(envelope["error"]["code"], "ValidationError") << run.stderr_data;
    EXPECT_EQ(envelope["command"], command_label(leaf)) << run.stderr_data;
    ++checked;
  });
  EXPECT_GT(checked.load(), 100u);
}

}  // namespace
}  // namespace zib::uni::contract
