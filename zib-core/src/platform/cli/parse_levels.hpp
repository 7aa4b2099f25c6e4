#pragma once

// What the parser keeps per command level while it walks the argument list,
// and the steps it runs once the list is read: value resolution (global
// arguments, environment, defaults) and the rules between arguments.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/command_chain.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::platform::cli {

// One argument given on the command line at a level.
struct GivenArg {
  const ArgDef* arg;
  MatchedArg match;
};

struct ParseLevel {
  explicit ParseLevel(CommandChain chain_in) : chain(std::move(chain_in)) {}

  CommandChain chain;
  std::vector<GivenArg> given;   // in the order first given
  std::size_t next_positional = 0;
  std::size_t words = 0;         // arguments read at this level
  Matches matches;               // filled by resolve_values

  GivenArg* find_given(const ArgDef& arg);
};

using ParseStatus = Expected<void, ParseError>;

// Fills every level's matches: command-line values, the values of global
// arguments (the deepest command-line value wins, then the environment,
// then the default) and the environment and default values of the rest.
ParseStatus resolve_values(std::vector<ParseLevel>& levels);

// The rules between the arguments of each level, deepest level first:
// conflicts, groups, requirements and required arguments.
ParseStatus validate_levels(const std::vector<ParseLevel>& levels);

}  // namespace zib::platform::cli
