// Every example a describe record prints runs as printed: each example
// command line (up to its first pipe), with --dry-run added, plans without
// a service.

#include <gtest/gtest.h>

#include <mutex>

#include <nlohmann/json.hpp>

#include "example_run.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

std::vector<std::string> examples_of(const json& record) {
  std::vector<std::string> examples;
  for (const char* member : {"examples", "output_filter_examples"}) {
    for (const json& example : record.value(member, json::array())) {
      if (example.is_string()) examples.push_back(example.get<std::string>());
    }
  }
  return examples;
}

TEST(DescribeExamples, EveryExampleRunsAsPrinted) {
  std::mutex mutex;
  std::size_t ran = 0;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    std::vector<std::string> describe = leaf.words;
    describe.insert(describe.end(), {"--describe", "-o", "json"});
    testkit::CliRun described = shared_run(leaf.executable, describe);
    const json record = json::parse(described.stdout_data, nullptr, false);
    if (!record.is_object()) return;
    for (const std::string& example : examples_of(record["data"])) {
      const ExampleRun run = run_example(example, leaf.executable);
      if (!run.ran) continue;
      std::lock_guard lock(mutex);
      EXPECT_TRUE(run.planned) << leaf_name(leaf) << ": " << run.report;
      ++ran;
    }
  });
  // The low-level actions describe themselves with routing entries, not
  // runnable examples; the registry's and catalogs' records carry the rest.
  EXPECT_GT(ran, 500u);
}

}  // namespace
}  // namespace zib::uni::contract
