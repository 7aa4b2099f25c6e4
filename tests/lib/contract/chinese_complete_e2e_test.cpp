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

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

// Three English words in a row make a phrase of prose; shorter runs are
// names and enumerations ("aksk oauth").
constexpr std::size_t kProseWords = 3;

// Names that read like three words of prose. Keep this list short: a
// sentence left in English does not belong here.
const std::set<std::string, std::less<>> kNamesLikeProse = {
    "Morvane ZIB PSM",    // the service discovery's name
    "zib object upload",  // a command of the other product, in the storage-class help
};

bool names_a_program(std::string_view line) {
  for (std::string_view program : {"zib-cli", "jov-kelmor-cli", "jov-storage-uni-cli"}) {
    if (line.find(program) != std::string_view::npos) return true;
  }
  return false;
}

// The line without its code spans, placeholders and bracketed notes.
std::string without_spans(std::string_view line) {
  std::string kept;
  char closing = 0;
  for (char c : line) {
    if (closing != 0) {
      if (c == closing) closing = 0;
      continue;
    }
    if (c == '`') closing = '`';
    else if (c == '<') closing = '>';
    else if (c == '[') closing = ']';
    else kept += c;
  }
  return kept;
}

bool is_english_word(std::string_view token) {
  while (!token.empty() && std::string_view("(\"'").find(token.front()) != std::string_view::npos) {
    token.remove_prefix(1);
  }
  while (!token.empty() && std::string_view(".,;:)\"'!?").find(token.back()) != std::string_view::npos) {
    token.remove_suffix(1);
  }
  if (token.size() < 2) return false;
  return std::all_of(token.begin(), token.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// A token that closes a phrase after itself: the end of a sentence or a
// list item.
bool ends_a_phrase(std::string_view token) {
  return !token.empty() && std::string_view(",;\"").find(token.back()) != std::string_view::npos;
}

// The English phrases of one line of output.
std::vector<std::string> english_phrases_in_line(std::string_view line) {
  std::vector<std::string> phrases;
  if (names_a_program(line)) return phrases;
  std::istringstream tokens(without_spans(line));
  std::vector<std::string> run;
  auto close_run = [&] {
    if (run.size() >= kProseWords) {
      std::string phrase;
      for (const std::string& word : run) phrase += (phrase.empty() ? "" : " ") + word;
      phrases.push_back(phrase);
    }
    run.clear();
  };
  for (std::string token; tokens >> token;) {
    if (token.front() == '"') close_run();
    if (!is_english_word(token)) {
      close_run();
      continue;
    }
    run.push_back(token);
    if (ends_a_phrase(token)) close_run();
  }
  close_run();
  return phrases;
}

void collect_from_text(std::string_view text, std::vector<std::string>& found) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    for (std::string& phrase : english_phrases_in_line(text.substr(start, end - start))) {
      if (!kNamesLikeProse.contains(phrase)) found.push_back(std::move(phrase));
    }
    start = end + 1;
  }
}

void collect_from_json(const nlohmann::json& value, std::vector<std::string>& found) {
  if (value.is_string()) {
    collect_from_text(value.get<std::string>(), found);
  } else if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      // A command path ("zib config init") is a name, not prose.
      if (key == "command" && item.is_string()) continue;
      collect_from_json(item, found);
    }
  } else if (value.is_array()) {
    for (const auto& item : value) collect_from_json(item, found);
  }
}

TEST(ChineseComplete, ProseDetectorTellsSentencesFromNames) {
  struct Case {
    std::string_view line;
    std::size_t phrases;
  };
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english_phrases_in_line(c.line).size(), c.phrases) << c.line;
  }
}

TEST(ChineseComplete, EveryLeafHelpAndDescribeIsChinese) {
  const std::vector<Leaf> leaves = all_leaves();
  ASSERT_GT(leaves.size(), 300u);
  std::mutex guard;
  std::map<std::string, std::set<std::string>> english_by_command;
  for_each_leaf(leaves, [&](const Leaf& leaf) {
    const std::string name = leaf_name(leaf);
    std::vector<std::string> help_args = leaf.words;
    help_args.insert(help_args.end(), {"--help", "--language", "zh"});
    testkit::CliRun help = testkit::run_cli(leaf.executable, help_args, clean_run_options());
    std::vector<std::string> describe_args = leaf.words;
    describe_args.insert(describe_args.end(), {"--describe", "--language", "zh", "-o", "json"});
    testkit::CliRun describe = testkit::run_cli(leaf.executable, describe_args, clean_run_options());

    std::vector<std::string> found;
    EXPECT_EQ(help.exit_code, 0) << name << " --help\n" << help.stderr_data;
    collect_from_text(help.stdout_data, found);
    EXPECT_EQ(describe.exit_code, 0) << name << " --describe\n" << describe.stderr_data;
    nlohmann::json record = nlohmann::json::parse(describe.stdout_data, nullptr, false);
    EXPECT_FALSE(record.is_discarded()) << name << "\n" << describe.stdout_data;
    if (!record.is_discarded()) collect_from_json(record, found);
    if (found.empty()) return;
    std::lock_guard lock(guard);
    english_by_command[name].insert(found.begin(), found.end());
  });
  for (const auto& [command, phrases] : english_by_command) {
    for (const std::string& phrase : phrases) ADD_FAILURE() << command << ": \"" << phrase << "\"";
  }
}

}  // namespace
}  // namespace zib::uni::contract
