/*
 * Turns a printed command line into an argument vector and runs it. The text passes through three
 * steps in order: it is cut at the first " | ", split into words, and matched against the
 * executable's name before --dry-run joins the arguments. A line that starts another program drops
 * out at the match, so nothing is run for it and the default result, with `ran` false, comes back.
 */
#include "example_run.hpp"

#include <algorithm>

namespace zib::uni::contract {

std::vector<std::string> shell_words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from `word` being empty, so that a quoted empty string such as "" still yields a
  // word.
  bool in_word = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '#' && !in_word) {
      break;  // a comment runs to the end of the line
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ') {
      if (in_word) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before it collects the next
      // word.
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

std::optional<std::vector<std::string>> example_arguments(std::string_view example,
                                                          testkit::Executable executable) {
  // Without a pipe, find returns npos and substr keeps the whole line.
  std::vector<std::string> words = shell_words(example.substr(0, example.find(" | ")));
  if (words.empty() || words.front() != testkit::executable_name(executable)) return std::nullopt;
  words.erase(words.begin());
  if (std::find(words.begin(), words.end(), "--dry-run") == words.end()) words.push_back("--dry-run");
  return words;
}

ExampleRun run_example(std::string_view example, testkit::Executable executable) {
  std::optional<std::vector<std::string>> words = example_arguments(example, executable);
  if (!words) return {};
  const testkit::CliRun run = shared_run(executable, *words, RunSetting::Planning);
  return {true, run.exit_code == 0,
          std::string(example) + "\nexit " + std::to_string(run.exit_code) + "\n" + run.stdout_data +
              run.stderr_data};
}

}  // namespace zib::uni::contract
