#pragma once

// Shared by the listing tests: a decoder's outcome as one comparable text,
// either the written JSON value or the failure message.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::domain::testing {

template <typename Record>
std::string outcome(const platform::Expected<Record, agent::CliError>& decoded) {
  if (!decoded) {
    const agent::CliError& error = decoded.error();
    if (error.variant() != agent::CliErrorVariant::Unknown) return "error of another kind";
    return "error: " + *error.text();
  }
  return to_json(*decoded).dump();
}

// The failure message for a body, as the decoder builds it.
inline std::string failure(std::string_view operation, std::string_view why, std::string_view body) {
  return "error: Failed to parse " + std::string(operation) + " response: " + std::string(why) +
         " -- body: " + std::string(body);
}

}  // namespace zib::jovzib::domain::testing
