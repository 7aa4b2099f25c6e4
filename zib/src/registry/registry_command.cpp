/*
 * Joins and splits command texts around the set word and its blank. Both yes-or-no tests rest on
 * command_words, which shortens a text exactly when it carries that prefix.
 */
#include "zib/src/registry/registry_command.hpp"

namespace zib::jovzib::registry {

std::string registry_command(std::string_view words) {
  std::string command(agent::kObjectStorageWord);
  command += ' ';
  command += words;
  return command;
}

std::string registry_command(std::string_view group, std::string_view action) {
  std::string command = registry_command(group);
  command += ' ';
  command += action;
  return command;
}

std::string_view command_words(std::string_view command) {
  constexpr std::string_view kWord = agent::kObjectStorageWord;
  // The blank must follow the word, so "jov-zibx ls" comes back whole.
  if (command.starts_with(kWord) && command.substr(kWord.size()).starts_with(' ')) {
    return command.substr(kWord.size() + 1);
  }
  return command;
}

bool is_registry_command(std::string_view text) { return command_words(text).size() != text.size(); }

bool is_command(std::string_view command, std::string_view words) {
  // Without the first test a bare "ls" would pass as the command of "ls".
  return is_registry_command(command) && command_words(command) == words;
}

}  // namespace zib::jovzib::registry
