/*
 * Takes the value of config set as typed or from a stream and records which in from_stdin, the
 * flag that shown and hide_in consult to mask only stream values.
 */
#include "handler_common/config_value_input.hpp"

#include <iterator>
#include <utility>

namespace zib::handler_common {

std::string ConfigSetValue::shown() const {
  return from_stdin ? std::string(kHiddenConfigValue) : value;
}

agent::CliError ConfigSetValue::hide_in(agent::CliError error) const {
  // The configuration's value checks report validation errors; no other
  // kind carries the value.
  const std::string* text = error.text();
  // An empty value would match at every position, so it is ruled out before the search.
  if (!from_stdin || value.empty() || error.variant() != agent::CliErrorVariant::ValidationError ||
      text == nullptr || text->find(value) == std::string::npos) {
    return error;
  }
  std::string hidden = *text;
  // The search resumes after the inserted mask; with the value "*" it would otherwise match inside
  // "****" and never end.
  for (std::size_t at = hidden.find(value); at != std::string::npos;
       at = hidden.find(value, at + kHiddenConfigValue.size())) {
    hidden.replace(at, value.size(), kHiddenConfigValue);
  }
  return agent::CliError::validation(std::move(hidden));
}

platform::Expected<ConfigSetValue, agent::CliError> read_config_set_value(std::string_view typed,
                                                                          std::istream& in) {
  if (typed != kConfigValueFromStdin) return ConfigSetValue{std::string(typed), false};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // At most one line break goes: "abc\r\n" gives "abc", while "abc\n\n" keeps one "\n".
  if (text.ends_with("\n")) text.pop_back();
  if (text.ends_with("\r")) text.pop_back();
  if (text.empty()) {
    return platform::Unexpected(
        agent::CliError::validation("config set read an empty value from standard input"));
  }
  return ConfigSetValue{std::move(text), true};
}

}  // namespace zib::handler_common
