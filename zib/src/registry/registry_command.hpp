#pragma once

// How the registry writes a command: the object-storage set's word, a blank
// and the command's words ("ls" gives "jov-zib ls", "bucket", "delete"
// gives "jov-zib bucket delete"). The registry's lookups are keyed on it,
// and the code labels its requests, results and reports with it.

#include <cstddef>
#include <string>
#include <string_view>

#include "agent/command_set_kind.hpp"

namespace zib::jovzib::registry {

std::string registry_command(std::string_view words);
std::string registry_command(std::string_view group, std::string_view action);

// registry_command of words known when the program is built, for the
// labels and keys a file names once: RegistryCommandLabel{"cp"} reads
// "jov-zib cp".
template <std::size_t N>
class RegistryCommandLabel {
 public:
  consteval RegistryCommandLabel(const char (&words)[N]) {
    std::size_t at = 0;
    for (const char c : agent::kObjectStorageWord) text_[at++] = c;
    text_[at++] = ' ';
    for (std::size_t i = 0; i + 1 < N; ++i) text_[at++] = words[i];
  }
  constexpr operator std::string_view() const noexcept { return {text_, kSize}; }
  friend constexpr bool operator==(const RegistryCommandLabel& label, std::string_view text) noexcept {
    return std::string_view(label) == text;
  }

 private:
  static constexpr std::size_t kSize = agent::kObjectStorageWord.size() + N;  // the blank takes the NUL's place
  char text_[kSize]{};
};

// The words of a command without the set word: "sync" of "jov-zib sync",
// "object head" of "jov-zib object head"; any other text unchanged.
std::string_view command_words(std::string_view command);
// Whether `text` begins with the set word and a blank, as registry_command
// writes a command.
bool is_registry_command(std::string_view text);
// Whether `command` is the registry's command of `words`.
bool is_command(std::string_view command, std::string_view words);

}  // namespace zib::jovzib::registry
