// Every object-storage command's help ends with examples: its own, or else
// the ones its capabilities row lists, so help and capabilities agree.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

// Command ("jov-zib bucket head") to the examples capabilities lists for it.
std::map<std::string, std::vector<std::string>> capability_examples_by_command() {
  const testkit::CliRun run =
      shared_run(testkit::Executable::JovZibCli, {"capabilities", "--view", "compact", "-o", "json"});
  EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
  std::map<std::string, std::vector<std::string>> out;
  // Parsing runs with exceptions off, so output that isn't JSON becomes a discarded value; it is
  // no object, and the function then returns an empty map.
  const json document = json::parse(run.stdout_data, nullptr, false);
  const json& data = document.is_object() ? document["data"] : json();
  // Rows are taken from data.capabilities or, without that key, from data itself when it is an
  // array.
  const json rows = data.is_object() && data.contains("capabilities") ? data["capabilities"] : data;
  if (!rows.is_array()) return out;
  for (const json& row : rows) {
    if (!row.is_object() || !row.contains("command")) continue;
    // A row without examples is kept with an empty list, so the test below can tell it from a
    // command that has no row.
    out[row["command"].get<std::string>()] = row.value("examples", std::vector<std::string>{});
  }
  return out;
}

TEST(HelpExamples, EveryObjectStorageLeafHelpHasExamples) {
  // Atomic because the check below runs on several worker threads at once.
  std::atomic<std::size_t> checked = 0;
  std::vector<Leaf> leaves;
  for (Leaf& leaf : all_leaves()) {
    if (leaf.executable == testkit::Executable::JovZibCli) leaves.push_back(std::move(leaf));
  }
  for_each_leaf(leaves, [&](const Leaf& leaf) {
    std::vector<std::string> args = leaf.words;
    args.push_back("--help");
    const testkit::CliRun run = shared_run(leaf.executable, args);
    // gtest keeps traces per thread, so the trace is set inside the check, on the worker that
    // reports the failure.
    SCOPED_TRACE(leaf_name(leaf));
    EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
    // The newlines around the heading make it match only as a line of its own.
    EXPECT_NE(run.stdout_data.find("\nExamples:\n"), std::string::npos) << run.stdout_data;
    ++checked;
  });
  // A floor on the count, since a walk that found no leaves would otherwise pass.
  EXPECT_GT(checked.load(), 100u);
}

// Commands whose definitions bring no examples show those of their row.
TEST(HelpExamples, HelpShowsTheExamplesCapabilitiesLists) {
  const auto examples = capability_examples_by_command();
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"bucket", "head"}, {"object", "head"}, {"cors", "get"},
        {"data-process", "get-image-style"}, {"accelerator", "list"}}) {
    std::string command = "jov-zib";
    for (const std::string& word : words) command += " " + word;
    SCOPED_TRACE(command);
    const auto row = examples.find(command);
    // Stops the whole test, because row is dereferenced next.
    ASSERT_NE(row, examples.end());
    ASSERT_FALSE(row->second.empty());
    std::vector<std::string> args = words;
    args.push_back("--help");
    const testkit::CliRun run = shared_run(testkit::Executable::JovZibCli, args);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
    const std::size_t section = run.stdout_data.find("\nExamples:\n");
    ASSERT_NE(section, std::string::npos) << run.stdout_data;
    for (const std::string& example : row->second) {
      // The search starts at the heading, so the same text higher up in the help doesn't count,
      // and the closing newline rejects an example that is merely the beginning of a longer line.
      EXPECT_NE(run.stdout_data.find("  " + example + "\n", section), std::string::npos)
          << example << "\n" << run.stdout_data;
    }
  }
}

}  // namespace
}  // namespace zib::uni::contract
