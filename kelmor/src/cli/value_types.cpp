/*
 * Words the parse errors of the command line and gathers several required arguments in one call.
 * The error functions just build and return a ParseError with its kind and message, leaving the
 * reaction to the caller; required_strings uses one of them when an argument is absent.
 */
#include "kelmor/src/cli/value_types.hpp"

#include <utility>

#include "kelmor/src/cli/cli_names.hpp"

namespace zib::kelmor::cli {

using platform::cli::ParseErrorKind;

ParseError missing_argument_error(std::string_view id) {
  return platform::cli::make_parse_error(
      ParseErrorKind::MissingRequiredArgument,
      "the following required argument was not provided: " + std::string(id));
}

ParseError missing_subcommand_error() {
  return platform::cli::make_parse_error(ParseErrorKind::MissingSubcommand,
                                         "a subcommand is required but one was not provided");
}

ParseError unrecognized_subcommand_error(std::string_view name) {
  return platform::cli::make_parse_error(
      ParseErrorKind::InvalidSubcommand,
      "the subcommand '" + std::string(name) + "' wasn't recognized");
}

ParseError invalid_value_error(std::string_view id, std::string_view value) {
  return platform::cli::make_parse_error(
      ParseErrorKind::InvalidValue,
      "invalid value '" + std::string(value) + "' for '" + std::string(id) + "'");
}

Expected<std::vector<std::string>, ParseError> required_strings(
    const Matches& matches, std::initializer_list<std::string_view> ids) {
  std::vector<std::string> values;
  for (std::string_view id : ids) {
    std::optional<std::string> value = matches.get_one(id);
    // The first absent id ends the whole lookup and drops the values gathered so far. On success
    // the values therefore stand in the order of the ids, without gaps.
    if (!value) return Unexpected(missing_argument_error(id));
    values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace zib::kelmor::cli
