#pragma once

// The parser names that the option sources of this folder use unqualified.
// Included by those sources only, never by a header.

#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

using platform::Expected;
using platform::Unexpected;
using platform::cli::ArgDef;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::ParseError;

}  // namespace zib::kelmor::cli
