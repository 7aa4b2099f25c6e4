#pragma once

// The message of a failed check, for comparing with the expected text.

#include <string>

#include "agent/error.hpp"

namespace zib::kelmor::handler::testing {

inline std::string message_of(const agent::CliError& error) {
  return error.text() ? *error.text() : agent::fmt_cli_error(error);
}

template <typename Result>
std::string failure_of(const Result& result) {
  return result ? std::string("<succeeded>") : message_of(result.error());
}

}  // namespace zib::kelmor::handler::testing
