#pragma once

// The rendered form of a parse error:
//   error: {detail}
//   (blank line, then each context block such as a tip, indented by two)
//   Usage: {usage}
//   For more information, try '--help'.

#include <string>
#include <vector>

#include "platform/cli/command_chain.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::platform::cli {

std::string error_text(const std::string& detail, const std::vector<std::string>& blocks,
                       const std::string& usage);

// An error of a failing kind rendered against the chain's command.
ParseError failure(ParseErrorKind kind, std::string detail, const CommandChain& chain,
                   const std::vector<std::string>& blocks = {});

// A display error whose message is `text`.
ParseError display(ParseErrorKind kind, std::string text);

}  // namespace zib::platform::cli
