#pragma once

// The command label of a list that did not parse: the set word and the
// command words that the list names, read against the command tree. Option
// values and positional values (paths, keys, names a user typed) never
// become part of the label.

#include <string>

#include "lib/arg_scanners.hpp"
#include "lib/command_set.hpp"
#include "platform/cli/command_def.hpp"

namespace zib::uni {

// "jov-zib object head" for {"u", "jov-zib", "-o", "json", "object", "head",
// "zib://b/k", "--bad"}. The walk starts below `root` at element 1; it skips
// options and the values they take, follows each word that names a
// subcommand of the command reached so far, and stops at "--" or at the
// first word that names none. The set word alone when the list does not go
// into the set's command.
std::string parse_error_label(const ArgList& list, const platform::cli::CommandDef& root,
                              CommandSetKind set);

}  // namespace zib::uni
