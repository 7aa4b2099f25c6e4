#include "english_prose.hpp"

#include <algorithm>
#include <set>
#include <sstream>

namespace zib::uni::contract {
namespace {

// Three English words in a row make a phrase of prose; shorter runs are
// names and enumerations ("aksk oauth"), unless an English conjunction
// joins them ("or unified" of "aksk, oauth, or unified").
constexpr std::size_t kProseWords = 3;

bool joins_words(std::string_view word) { return word == "or" || word == "and"; }

bool is_prose(const std::vector<std::string>& run) {
  if (run.size() >= kProseWords) return true;
  return run.size() == 2 && std::any_of(run.begin(), run.end(), [](const std::string& word) {
           return joins_words(word);
         });
}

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

}  // namespace

std::vector<std::string> english_phrases_in_line(std::string_view line) {
  std::vector<std::string> phrases;
  if (names_a_program(line)) return phrases;
  std::istringstream tokens(without_spans(line));
  std::vector<std::string> run;
  auto close_run = [&] {
    if (is_prose(run)) {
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

}  // namespace zib::uni::contract
