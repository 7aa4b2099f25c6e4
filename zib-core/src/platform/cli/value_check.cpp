/*
 * Turns one raw text into the list of values to keep, or into a problem the caller can report.
 * `check_value` tests the encoding, splits the text, and passes each part through the possible
 * values and then the value parser. A part that matches no possible value yields an error with the
 * list of visible names and, where one is close enough, a suggestion.
 */
#include "platform/cli/value_check.hpp"

#include <optional>

#include "platform/cli/arg_display.hpp"
#include "platform/cli/similarity.hpp"
#include "platform/cli/text_layout.hpp"
#include "platform/unicode/utf8.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::platform::cli {
namespace {

std::optional<std::string> matching_possible_value(const ArgDef& arg, std::string_view value) {
  for (const PossibleValue& candidate : arg.possible_values()) {
    // Returns the listed spelling rather than the typed one: with case ignored, "FORCE" comes back
    // as "force". Hidden values are accepted too; they are left out only of the listings.
    if (candidate.name == value) return candidate.name;
    if (arg.is_ignore_case() && ascii_iequals(candidate.name, value)) {
      return candidate.name;
    }
  }
  return std::nullopt;
}

// Empty parts are kept: "a,,b" split at a comma gives "a", "" and "b". Without a delimiter the
// whole text is the single part, so the result has at least one entry.
std::vector<std::string> split_at(std::string_view raw, std::optional<char> delimiter) {
  if (!delimiter) return {std::string(raw)};
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = raw.find(*delimiter, start);
    if (end == std::string_view::npos) {
      parts.emplace_back(raw.substr(start));
      return parts;
    }
    parts.emplace_back(raw.substr(start, end - start));
    start = end + 1;
  }
}

ValueProblem not_a_possible_value(const ArgDef& arg, std::string_view value) {
  std::vector<std::string> blocks = possible_values_blocks(arg);
  std::vector<std::string> names;
  for (const PossibleValue& candidate : arg.possible_values()) {
    // Leaving hidden names out here keeps the tip from revealing them.
    if (!candidate.hidden) names.push_back(candidate.name);
  }
  if (auto similar = closest_match(value, names)) {
    blocks.push_back("tip: a similar value exists: '" + *similar + "'");
  }
  return ValueProblem{ParseErrorKind::InvalidValue,
                      "invalid value '" + std::string(value) + "' for '" + arg_display(arg) + "'",
                      std::move(blocks)};
}

Expected<std::string, ValueProblem> check_one(const ArgDef& arg, std::string value) {
  if (!arg.possible_values().empty()) {
    std::optional<std::string> canonical = matching_possible_value(arg, value);
    if (!canonical) return Unexpected(not_a_possible_value(arg, value));
    // Replaced before the parser runs, so the parser and its error text see the listed spelling.
    value = std::move(*canonical);
  }
  if (!arg.value_parser()) return value;
  Expected<std::string, std::string> parsed = arg.value_parser()(value);
  if (!parsed) {
    return Unexpected(ValueProblem{ParseErrorKind::InvalidValue,
                                   "invalid value '" + value + "' for '" + arg_display(arg) +
                                       "': " + parsed.error(),
                                   {}});
  }
  return std::move(*parsed);
}

}  // namespace

// Gives at most one block, and none when the argument has no possible values or all of them are
// hidden.
std::vector<std::string> possible_values_blocks(const ArgDef& arg) {
  std::string names;
  for (const PossibleValue& candidate : arg.possible_values()) {
    if (candidate.hidden) continue;
    names += (names.empty() ? "" : ", ") + quote_if_spaced(candidate.name);
  }
  if (names.empty()) return {};
  return {"[possible values: " + names + "]"};
}

Expected<std::vector<std::string>, ValueProblem> check_value(const ArgDef& arg,
                                                             std::string_view raw) {
  // Tested on the whole text before splitting, so invalid bytes are reported ahead of any bad
  // part.
  if (!arg.is_allow_invalid_utf8() && !is_valid_utf8(raw)) {
    return Unexpected(ValueProblem{ParseErrorKind::InvalidUtf8, "invalid UTF-8 was detected", {}});
  }
  std::vector<std::string> kept;
  for (std::string& part : split_at(raw, arg.value_delimiter())) {
    Expected<std::string, ValueProblem> checked = check_one(arg, std::move(part));
    // The first bad part fails the whole text; parts already accepted are dropped.
    if (!checked) return Unexpected(std::move(checked.error()));
    kept.push_back(std::move(*checked));
  }
  return kept;
}

}  // namespace zib::platform::cli
