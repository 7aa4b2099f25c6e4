#pragma once

// The drive set's command labels as people see them. Labels are paths of
// words that begin with the set word, such as "jov-kelmor ls".

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::kelmor::handler {

// The word that names the drive command set in every label.
inline constexpr std::string_view kKelmorSetWord = "jov-kelmor";

// The program name shown in place of the set word.
inline constexpr std::string_view kKelmorDisplayedName = "jov-kelmor";

// "jov-kelmor" alone, or "jov-kelmor" and a blank followed by command
// words, shown under the displayed program name; any other text unchanged.
std::string display_command(std::string_view label);

// Walks the whole value and, in every object, shows under the displayed
// program name: a string "command", the strings of an array "commands", a
// "tool" that is exactly the set word, and the strings of an array "lines"
// that are drive labels. Everything else is left alone.
void rewrite_command_names(nlohmann::json& value);

}  // namespace zib::kelmor::handler
