#pragma once

// The "(required)" marks of a help page for what the command's describe
// record calls required: an option that the request cannot go without but
// that the parser leaves to the command (an advanced action's --id, the
// --config body of a bucket-configuration set). What the parser requires
// itself the parser's help marks already.

#include <string>
#include <string_view>
#include <vector>

#include "agent/run_context.hpp"
#include "lib/arg_scanners.hpp"

namespace zib::uni {

// The long names of the options (not the positional words) that the describe
// record of the command the list names calls required; none for a list that
// names no command with a record.
std::vector<std::string> described_required_options(const ArgList& list, const agent::ExamplePrefixes& prefixes);

// `text` with each option of `names` marked the way the parser marks a
// required option: " (required)" at the end of its help's first line, ahead
// of the bracketed notes. An option the page does not list, one already
// marked, and one with a default value are left as they are.
std::string mark_required_options(std::string text, const std::vector<std::string>& names);

}  // namespace zib::uni
