// Every example that capabilities lists and every example a help page
// prints under "Examples:" runs as printed: the example's first call, with
// --dry-run added, plans without a service, in each of the three sets.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "example_run.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

// Walks the whole JSON tree, so an "examples" list counts at whatever depth it sits. The set drops
// repeats: an example that both the full and the compact view list is run once.
void collect_examples(const json& value, std::set<std::string>& examples) {
  if (value.is_array()) {
    for (const json& item : value) collect_examples(item, examples);
    return;
  }
  // Scalars end the recursion here, and so does the discarded value that a parse without
  // exceptions gives for malformed output: it adds no examples.
  if (!value.is_object()) return;
  for (const auto& [key, member] : value.items()) {
    if (key == "examples" && member.is_array()) {
      for (const json& example : member) {
        if (example.is_string()) examples.insert(example.get<std::string>());
      }
    } else {
      collect_examples(member, examples);
    }
  }
}

// Every example of the set's capability views that carry examples.
std::set<std::string> capability_examples(testkit::Executable executable) {
  std::set<std::string> examples;
  for (const char* view : {"full", "compact"}) {
    const testkit::CliRun run = shared_run(executable, {"capabilities", "--view", view, "-o", "json"});
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_EQ(run.exit_code, 0) << testkit::executable_name(executable) << " " << view << run.stderr_data;
    collect_examples(json::parse(run.stdout_data, nullptr, false), examples);
  }
  return examples;
}

// The lines of the help page's "Examples:" section, without their indent.
std::vector<std::string> help_examples(const std::string& page) {
  std::vector<std::string> examples;
  std::size_t at = page.find("\nExamples:\n");
  if (at == std::string::npos) return examples;
  // Skips the 11 characters of the heading: its nine and the line break on either side.
  at += 11;
  while (at < page.size()) {
    std::size_t end = page.find('\n', at);
    // A last line without a line break runs to the end of the page; at then becomes size + 1 and
    // the loop stops.
    if (end == std::string::npos) end = page.size();
    const std::string line = page.substr(at, end - at);
    // The first line indented by fewer than two spaces ends the section, and a blank line does
    // too.
    if (!line.starts_with("  ")) break;
    examples.push_back(line.substr(line.find_first_not_of(' ')));
    at = end + 1;
  }
  return examples;
}

TEST(CapabilityExamples, EveryExampleRunsAsPrinted) {
  std::vector<std::pair<testkit::Executable, std::string>> examples;
  for (testkit::Executable executable : kSets) {
    std::size_t of_set = 0;
    for (const std::string& example : capability_examples(executable)) {
      if (!example_arguments(example, executable)) continue;
      examples.emplace_back(executable, example);
      ++of_set;
    }
    // A floor for each set, so that an empty or unreadable listing can't pass with nothing run.
    EXPECT_GT(of_set, 10u) << testkit::executable_name(executable);
  }
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      // Each next++ hands out a different index, so no two workers run the same example; the
      // vector itself is only read from here on.
      for (std::size_t k = next++; k < examples.size(); k = next++) {
        const ExampleRun run = run_example(examples[k].second, examples[k].first);
        // Taken after the run, so the four workers run examples side by side and only their
        // reports are serialized.
        std::lock_guard lock(mutex);
        EXPECT_TRUE(run.planned) << run.report;
      }
    });
  }
  // The workers hold references to this function's locals, and destroying a thread that is still
  // joinable ends the process.
  for (std::thread& worker : workers) worker.join();
  EXPECT_GT(examples.size(), 300u);
}

// Drive examples written for a signed-in OAuth profile: without one they
// stop at that, and at nothing else.
const std::map<std::string, std::string, std::less<>>& oauth_profile_examples() {
  // The key must equal the printed line character for character, inner spaces and trailing "#"
  // remark included, because help_examples strips only the indent. The value is text the failure
  // report must contain.
  static const std::map<std::string, std::string, std::less<>> examples = {
      {"jov-kelmor-cli --auth-mode oauth crt kelmor://inst-id/personal          "
       "# OAuth user Space default: logged-in user_id",
       "usable OAuth credentials are required"},
      {"jov-kelmor-cli ls kelmor://myinst --owner-type group", "--owner-type is supported only in OAuth mode"},
  };
  return examples;
}

TEST(HelpPageExamples, EveryExampleRunsAsPrinted) {
  std::mutex mutex;
  std::size_t ran = 0;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    std::vector<std::string> args = leaf.words;
    args.push_back("--help");
    const testkit::CliRun page = shared_run(leaf.executable, args);
    for (const std::string& example : help_examples(page.stdout_data)) {
      const ExampleRun run = run_example(example, leaf.executable);
      if (!run.ran) continue;
      std::lock_guard lock(mutex);
      const auto oauth = oauth_profile_examples().find(example);
      // Here the expectation is reversed: a listed example that begins to plan fails the test
      // until its entry is removed.
      if (oauth != oauth_profile_examples().end()) {
        EXPECT_FALSE(run.planned) << run.report;
        EXPECT_NE(run.report.find(oauth->second), std::string::npos) << run.report;
      } else {
        EXPECT_TRUE(run.planned) << leaf_name(leaf) << " --help: " << run.report;
      }
      ++ran;
    }
  });
  EXPECT_GT(ran, 200u);
}

}  // namespace
}  // namespace zib::uni::contract
