// Every example a describe record prints runs as printed: each example
// command line (up to its first pipe), with --dry-run added, plans without
// a service.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

// The words of a command line as a POSIX shell splits it: blanks separate,
// single and double quotes group and are removed.
std::vector<std::string> shell_words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> examples_of(const json& record) {
  std::vector<std::string> examples;
  for (const char* member : {"examples", "output_filter_examples"}) {
    for (const json& example : record.value(member, json::array())) {
      if (example.is_string()) examples.push_back(example.get<std::string>());
    }
  }
  return examples;
}

// The sample body "{}" of an example may lack a field the service wants: a
// refusal of the body's content, which names no option and is no parse
// error, still shows the command line itself complete.
bool refuses_only_the_sample_body(const testkit::CliRun& run) {
  const json refused = json::parse(run.stderr_data, nullptr, false);
  if (!refused.is_object()) return false;
  std::string message = refused["error"].value("message", "");
  if (!message.starts_with("Validation error: ")) return false;
  if (const std::size_t body = message.find(" in --config"); body != std::string::npos) message.erase(body);
  return message.find("--") == std::string::npos && message.find("missing") == std::string::npos;
}

TEST(DescribeExamples, EveryExampleRunsAsPrinted) {
  std::mutex mutex;
  std::size_t ran = 0;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    std::vector<std::string> describe = leaf.words;
    describe.insert(describe.end(), {"--describe", "-o", "json"});
    testkit::CliRun described = testkit::run_cli(leaf.executable, describe, clean_run_options());
    const json record = json::parse(described.stdout_data, nullptr, false);
    if (!record.is_object()) return;
    for (const std::string& example : examples_of(record["data"])) {
      const std::string first_call = example.substr(0, example.find(" | "));
      std::vector<std::string> words = shell_words(first_call);
      // Examples that start with another program ("echo ... | ...") feed
      // this one; only calls of the program itself run here.
      if (words.empty() || words.front() != testkit::executable_name(leaf.executable)) continue;
      words.erase(words.begin());
      if (std::find(words.begin(), words.end(), "--dry-run") == words.end()) words.push_back("--dry-run");
      testkit::CliRun run = testkit::run_cli(leaf.executable, words, planning_options());
      EXPECT_TRUE(run.exit_code == 0 || refuses_only_the_sample_body(run))
          << leaf_name(leaf) << ": " << example << "\n" << run.stdout_data << run.stderr_data;
      std::lock_guard lock(mutex);
      ++ran;
    }
  });
  EXPECT_GT(ran, 600u);
}

}  // namespace
}  // namespace zib::uni::contract
