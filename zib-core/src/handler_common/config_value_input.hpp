#pragma once

// The VALUE of `config set`, shared by the three command sets: `-` reads
// it from standard input, so a secret never appears in shell history or the
// process list. A value read that way is never shown again: results print
// "****" in its place and error messages hide it.

#include <istream>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// The VALUE that asks for standard input.
inline constexpr std::string_view kConfigValueFromStdin = "-";
// What results show in place of a value read from standard input.
inline constexpr std::string_view kHiddenConfigValue = "****";

struct ConfigSetValue {
  // The value to store.
  std::string value;
  // True when it came from standard input.
  bool from_stdin = false;

  // The value as results may print it: the typed value, or "****".
  std::string shown() const;
  // `error` with every occurrence of a value read from standard input
  // replaced by "****"; unchanged otherwise.
  agent::CliError hide_in(agent::CliError error) const;
};

// `typed` itself, or for "-" all of `in` with one trailing line break
// ("\n" or "\r\n") removed. An empty value read from `in` is the validation
// error "config set read an empty value from standard input".
platform::Expected<ConfigSetValue, agent::CliError> read_config_set_value(std::string_view typed,
                                                                          std::istream& in);

}  // namespace zib::handler_common
