#pragma once

// Small readers of a raw argument list that work without the command-line
// parser. Element 0 of every list is the program name; none of them changes
// the list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/global_args.hpp"
#include "lib/command_set.hpp"

namespace zib::uni {

using ArgList = std::vector<std::string>;

// Some element, element 0 included, equals `word`.
bool has_word(const ArgList& list, std::string_view word);

// The set named by the set word at its place on the umbrella command line
// (element 1). Argument values never choose a set: a file called "zib" in a
// drive command leaves the command in the drive set.
std::optional<CommandSetKind> set_at_position(const ArgList& list);

// True for the global options whose value is the next element; compared
// whole ("--output=json" is an ordinary option).
bool takes_value(std::string_view element);

// The command words from `start` on: options are skipped, and so is the
// value after an option that takes one.
std::vector<std::string> positional_words(const ArgList& list, std::size_t start);

// The label a list names within one set: "jov-kelmor cp", "zib ls", ... The
// set is the compatibility, object-storage or drive set.
std::string describe_command_path(const ArgList& list, CommandSetKind set);

// The label a list names, whatever its set; "jov-storage-uni-cli" and the
// command words when it names none.
std::string invocation_command_path(const ArgList& list);

// The global options read from the list without the parser; nothing is
// validated and unknown elements are ignored.
agent::GlobalArgs lenient_global_args(const ArgList& list);

}  // namespace zib::uni
