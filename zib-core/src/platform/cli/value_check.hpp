#pragma once

// The checks every value of an argument goes through, whether it came from
// the command line, the environment or the default: UTF-8, splitting at the
// delimiter, the possible values and the value parser.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::platform::cli {

struct ValueProblem {
  ParseErrorKind kind;
  std::string detail;
  std::vector<std::string> blocks;  // possible values, tips
};

// The values to keep for one raw text, normalised by the possible values
// (their canonical spelling) and the value parser.
Expected<std::vector<std::string>, ValueProblem> check_value(const ArgDef& arg,
                                                             std::string_view raw);

// The "[possible values: …]" block of an error, empty when there are none.
std::vector<std::string> possible_values_blocks(const ArgDef& arg);

}  // namespace zib::platform::cli
