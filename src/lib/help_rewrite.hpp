#pragma once

// Help requests on the raw argument list, and the rewrite of every help text
// the parser renders so that it fits the command set being run.

#include <string>
#include <string_view>
#include <vector>

#include "agent/run_context.hpp"
#include "lib/arg_scanners.hpp"

namespace zib::uni {

// "help" as element 1 or 2 becomes a trailing "--help":
// "x help cp" → "x cp --help", "x set help cp" → "x set cp --help".
ArgList rewrite_help_word(const ArgList& list);

// A "-h"/"--help" at element 1 or 2 goes after the command words that follow
// it, ahead of the options: "x --help --profile p ls" → "x ls --help
// --profile p".
ArgList move_help_flag_after_path(const ArgList& list);

// The list asks for the root page of `set`: the set word at its place
// (element 1) with nothing after it, or only "-h", "--help" or "help".
bool is_root_help_request(const ArgList& list, CommandSetKind set);

// True for "-h" and "--help".
bool is_help_flag(std::string_view element);

// True when some element from element 1 on is "-h" or "--help".
bool has_help_flag(const ArgList& list);

// The text without the help entries that mention any of `words`; an entry
// goes together with its continuation lines and the blank lines after it.
std::string drop_help_entries(std::string_view text, const std::vector<std::string_view>& words);

// Replaces every occurrence of `from` in `text`.
void replace_all(std::string& text, std::string_view from, std::string_view to);

// A set's fixed root page, written for its program name `program` (e.g.
// "zib-cli") and its umbrella form "jov-storage-uni-cli {set}", shown for
// another example `prefix`: the prefix leads the usage lines with the
// program name second, and every "{program} " becomes "{prefix} ". The page
// comes back unchanged when the prefix is the program name.
std::string root_page_for_prefix(std::string page, std::string_view program,
                                 std::string_view set, const std::string& prefix);

// The text with the umbrella name and the set word of the list's set
// ("jov-storage-uni-cli jov-zib") replaced by the set's example prefix among
// `prefixes`, the program a user runs ("jov-zib-cli"): the parser writes
// usage lines under the umbrella command. Unchanged for a list that names no
// set.
std::string name_program_run(const ArgList& list, std::string text, const agent::ExamplePrefixes& prefixes);

// The parser's help text for the list, rewritten for the set the list is
// about: its example prefix, the options it does not take left out, for an
// object-storage command without examples the examples of its capability
// row, the options its describe record calls required marked, and a
// help-language section appended when the text has none.
std::string rewrite_help_for_binary(const ArgList& list, std::string text,
                                    const agent::ExamplePrefixes& prefixes);

}  // namespace zib::uni
