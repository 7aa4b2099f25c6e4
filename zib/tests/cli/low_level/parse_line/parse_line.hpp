#pragma once

// Parses a `jov-zib` command line through a root of the test's own, built
// as the entry builds it: the umbrella word with the global options, the
// set word, then the low-level groups.

#include <string>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"

namespace zib::jovzib::cli::testing {

platform::cli::CommandDef test_root();

// `words` follow the set word, e.g. {"quota", "get", "zib://b"}.
platform::Expected<LowLevelCommand, platform::cli::ParseError> parse_line(
    const std::vector<std::string>& words);

// The global options' matches of the last parse_line call at the set level.
std::optional<std::string> set_level_value(const std::vector<std::string>& words,
                                           const std::string& id);

}  // namespace zib::jovzib::cli::testing
