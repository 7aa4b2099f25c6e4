// A describe record names the commands of the set that printed it: the
// compatibility set runs the object-storage handlers, and their records
// point to related commands and give advice in the compatibility set's own
// words, leaving out commands the compatibility set does not have.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

// Option help texts that compare the two sets on purpose: they say what
// each set does with the option.
constexpr std::string_view kTextsThatCompareTheSets[] = {
    "zib always uses hierarchical delimiter=\"/\"; jov-zib auto uses bucket shape",
    "Storage class for jov-zib ",
};

// The text without the passages that compare the sets.
std::string without_comparisons(std::string text) {
  for (std::string_view passage : kTextsThatCompareTheSets) {
    for (std::size_t at = text.find(passage); at != std::string::npos; at = text.find(passage)) {
      text.erase(at, passage.size());
    }
  }
  return text;
}

// Every text of the value that names the object-storage set, with the path
// of its member.
void collect_object_storage_texts(const json& value, const std::string& path, std::vector<std::string>& found) {
  if (value.is_string()) {
    if (without_comparisons(value.get<std::string>()).find("jov-zib") != std::string::npos) {
      found.push_back(path + ": " + value.get<std::string>());
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      collect_object_storage_texts(value[i], path + "[" + std::to_string(i) + "]", found);
    }
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) collect_object_storage_texts(member, path + "." + key, found);
  }
}

std::vector<Leaf> compatibility_leaves() {
  std::vector<Leaf> leaves;
  for (Leaf& leaf : all_leaves()) {
    if (leaf.executable == testkit::Executable::ZibCli) leaves.push_back(leaf);
  }
  return leaves;
}

// The compatibility set checks that `ls` names a bucket before it
// describes it.
std::vector<std::string> describe_line(const Leaf& leaf) {
  std::vector<std::string> args = leaf.words;
  if (leaf.executable == testkit::Executable::ZibCli && leaf.words == std::vector<std::string>{"ls"}) {
    args.push_back("zib://bucket/prefix");
  }
  args.insert(args.end(), {"--describe", "-o", "json"});
  return args;
}

TEST(DescribeOwnSet, NoCompatibilityDescribeNamesTheObjectStorageSet) {
  const std::vector<Leaf> leaves = compatibility_leaves();
  ASSERT_GE(leaves.size(), 19u);
  std::mutex guard;
  std::vector<std::string> found;
  for_each_leaf(leaves, [&](const Leaf& leaf) {
    const testkit::CliRun run = shared_run(leaf.executable, describe_line(leaf));
    const json record = json::parse(run.stdout_data, nullptr, false);
    std::lock_guard lock(guard);
    ASSERT_TRUE(record.is_object()) << leaf_name(leaf) << run.stderr_data;
    collect_object_storage_texts(record, leaf_name(leaf), found);
  });
  for (const std::string& text : found) ADD_FAILURE() << text;
}

// Related commands are the set's own, and a command the set lacks is not
// offered: the compatibility set has no `rb`, `bucket` or `object`.
TEST(DescribeOwnSet, CompatibilityRelatedCommandsAreCommandsOfTheSet) {
  const std::vector<Leaf> leaves = compatibility_leaves();
  std::set<std::string> commands;
  for (const Leaf& leaf : leaves) commands.insert(command_label(leaf));
  std::mutex guard;
  std::size_t related_seen = 0;
  for_each_leaf(leaves, [&](const Leaf& leaf) {
    const testkit::CliRun run = shared_run(leaf.executable, describe_line(leaf));
    const json record = json::parse(run.stdout_data, nullptr, false);
    std::lock_guard lock(guard);
    ASSERT_TRUE(record.is_object()) << leaf_name(leaf) << run.stderr_data;
    const json related = record["data"].value("related_commands", json::object()).value("low_level", json::array());
    for (const json& command : related) {
      ++related_seen;
      const std::string text = command.get<std::string>();
      // "zib capabilities --view full": the command is the words before the options.
      const std::string words = text.substr(0, text.find(" -"));
      EXPECT_TRUE(commands.contains(words)) << leaf_name(leaf) << " names " << text;
    }
  });
  EXPECT_GE(related_seen, 5u);
}

// The object-storage set keeps its records as they are: its related
// commands name its own commands, low-level ones among them.
TEST(DescribeOwnSet, ObjectStorageRelatedCommandsStayAsTheyAre) {
  struct Case {
    std::vector<std::string> words;
    json related;
  };
  const Case cases[] = {
      {{"find"}, json::array({"jov-zib ls", "jov-zib du"})},
      {{"sync"}, json::array({"jov-zib cp", "jov-zib rm"})},
      {{"rm"}, json::array({"jov-zib object delete"})},
      {{"ls"}, json::array({"jov-zib bucket list", "jov-zib object list"})},
  };
  for (const Case& c : cases) {
    const Leaf leaf{testkit::Executable::JovZibCli, c.words};
    const testkit::CliRun run = shared_run(leaf.executable, describe_line(leaf));
    const json record = json::parse(run.stdout_data, nullptr, false);
    ASSERT_TRUE(record.is_object()) << leaf_name(leaf) << run.stderr_data;
    EXPECT_EQ(record["data"]["related_commands"]["low_level"], c.related) << leaf_name(leaf);
  }
}

}  // namespace
}  // namespace zib::uni::contract
