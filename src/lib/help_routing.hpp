#pragma once

// Help requests answered before the ordinary parse: the help language, the
// root pages of the sets, and the parser's help rewritten (and, in Chinese,
// translated) for the set that runs.

#include <variant>

#include "agent/run_context.hpp"
#include "lib/arg_scanners.hpp"
#include "lib/help_language.hpp"
#include "lib/run_io.hpp"

namespace zib::uni {

// The list holds no help request to answer here; the run goes on.
struct NotAHelpRequest {};

// The request was answered (or refused); the run ends with this code.
struct HelpAnswered {
  int exit_code;
};

using HelpRoute = std::variant<NotAHelpRequest, HelpAnswered>;

// Answers a list that holds "-h" or "--help" (from element 1 on) together
// with a help-language option. Without such an option the request is left
// to the root pages and the parser; with an unsupported or missing value it
// is refused with exit code 6.
// Every page and help text is written for the sets' example prefixes
// `prefixes`.
HelpRoute route_help_request(const ArgList& list, const agent::ExamplePrefixes& prefixes, RunIo io);

// The Chinese answer to a help request.
HelpRoute render_bilingual_help(const ArgList& list, const agent::ExamplePrefixes& prefixes, RunIo io);

// Prints the English root page of `set` on `out`: each set has a page of
// its own, written for its example prefix among `prefixes`.
void print_root_help(CommandSetKind set, const agent::ExamplePrefixes& prefixes, RunIo io);

// The root page of the first set whose root help `list` asks for; nullopt
// when it asks for none. Prints the page and gives exit code 0.
std::optional<int> answer_root_help(const ArgList& list, const agent::ExamplePrefixes& prefixes, RunIo io);

}  // namespace zib::uni
