#pragma once

// The command label of a list that did not parse: the set word and at most
// the two elements that follow it, up to the first one that looks like an
// option.

#include <string>

#include "lib/arg_scanners.hpp"
#include "lib/command_set.hpp"

namespace zib::uni {

// "jov-zib ls extra1" for {"u", "jov-zib", "ls", "extra1", "extra2",
// "--nope"}; "jov-zib" for {"u", "jov-zib", "-o", "json", "ls"}. The set
// word is looked for from element 1; without it the label is the set word.
std::string parse_error_label(const ArgList& list, CommandSetKind set);

}  // namespace zib::uni
