/*
 * Builds completion text for one command name; fish lines take the name unquoted, so it should be
 * a plain word, while the PowerShell form turns it's into 'it''s'.
 */
#include "zib/src/handler/common/completion_words.hpp"

namespace zib::jovzib::handler {

std::array<std::string, 3> fish_completion_lines(std::string_view name) {
  const std::string word(name);
  return {"complete -c jov-zib -f -a " + word, "complete -c jov-zib-cli -f -a " + word,
          "complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from jov-zib' -f -a " +
              word};
}

std::string powershell_word(std::string_view name) {
  std::string word = "'";
  for (const char c : name) {
    word += c;
    if (c == '\'') word += '\'';
  }
  return word + "'";
}

}  // namespace zib::jovzib::handler
