#pragma once

// What the option records of every command set share: closed value types
// (a fixed, ordered list of named values), the argument group named after a
// record, and the reader that takes a record's fields back out of the
// matches, with the parse errors it raises.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::platform::cli {

// One value of a closed type: the enumerator, its command-line name and the
// help text shown next to it (empty: none).
template <typename T>
struct ClosedValue {
  T value;
  std::string_view name;
  std::string_view help;
};

// The ordered value list of each closed type; every type specialises it
// with a constexpr `entries` array. The order is the order of the
// enumerators, of the help listing and of matching.
template <typename T>
struct ClosedValues;

// The command-line name of a value ("no-clobber", "bottom-up", …).
template <typename T>
constexpr std::string_view value_name(T value) {
  for (const auto& entry : ClosedValues<T>::entries) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

// The value whose name equals `name` byte for byte (case-sensitive).
template <typename T>
constexpr std::optional<T> value_from_name(std::string_view name) {
  for (const auto& entry : ClosedValues<T>::entries) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

// The parser's list of accepted values, in order, with their help texts.
// An option hands it to `ArgDef::possible_values`; the parser then checks
// the argument and lists the names in its invalid-value error.
template <typename T>
std::vector<PossibleValue> possible_values_of() {
  std::vector<PossibleValue> values;
  for (const auto& entry : ClosedValues<T>::entries) {
    values.emplace_back(std::string(entry.name), std::string(entry.help));
  }
  return values;
}

// --- Errors of reading records back -----------------------------------------

// "the following required argument was not provided: {id}".
ParseError missing_argument_error(std::string_view id);

// "a subcommand is required but one was not provided".
ParseError missing_subcommand_error();

// "the subcommand '{name}' wasn't recognized".
ParseError unrecognized_subcommand_error(std::string_view name);

// "invalid value '{value}' for '{id}'", for matches the parser did not build.
ParseError invalid_value_error(std::string_view id, std::string_view value);

// The values of `ids`, in order, or the missing-argument error of the first
// id that has none: the required texts (positionals, defaulted options) that
// lead a record.
Expected<std::vector<std::string>, ParseError> required_strings(
    const Matches& matches, std::initializer_list<std::string_view> ids);

// --- Building ---------------------------------------------------------------

// An option with one text value, and a plain switch; long name and value
// name follow from the id (`manifest_path`: --manifest-path <MANIFEST_PATH>).
ArgDef text_arg(std::string id, std::string help);
ArgDef flag_arg(std::string id, std::string help);
// A text option whose value is a decimal count in [0, max].
ArgDef count_arg(std::string id, std::string help, std::uint64_t max = UINT64_MAX);

// The argument group named after the record, holding every argument the
// command has so far in their order; it requires nothing and allows any
// combination. Call it once the arguments are added.
void add_record_group(CommandDef& command, std::string record_name);

// --- Reading the matches back -----------------------------------------------

// Takes the fields of one record out of the matches, in field order. Each
// read gives the field's value; the first failure is kept and later reads
// give neutral values, so a record is read top to bottom and checked once.
// Failures arise only from matches that the definitions did not produce: a
// flag or defaulted value that is missing ("the following required argument
// was not provided: {id}"), or a value the parser would not have let pass.
class FieldReader {
 public:
  explicit FieldReader(const Matches& matches) : matches_(matches) {}

  std::optional<std::string> text(std::string_view id);
  std::vector<std::string> texts(std::string_view id);
  // A text that the definitions always fill (a required positional, or an
  // option with a default).
  std::string required_text(std::string_view id);
  bool flag(std::string_view id);
  // A decimal integer within [min, max], as the parser checked it.
  std::optional<std::int64_t> optional_signed(std::string_view id, std::int64_t min,
                                              std::int64_t max);
  std::int64_t required_signed(std::string_view id, std::int64_t min, std::int64_t max);
  std::optional<std::uint64_t> optional_unsigned(std::string_view id, std::uint64_t max);
  std::uint64_t required_unsigned(std::string_view id, std::uint64_t max);

  // A value of a closed type.
  template <typename T>
  std::optional<T> optional_closed(std::string_view id) {
    std::optional<std::string> name = text(id);
    if (!name) return std::nullopt;
    if (std::optional<T> value = value_from_name<T>(*name)) return value;
    fail(invalid_value_error(id, *name));
    return std::nullopt;
  }
  template <typename T>
  T required_closed(std::string_view id, T fallback) {
    if (!present(id)) return fallback;
    return optional_closed<T>(id).value_or(fallback);
  }

  // The record, or the first failure.
  template <typename Record>
  Expected<Record, ParseError> finish(Record record) const {
    if (error_) return Unexpected(*error_);
    return record;
  }

 private:
  // True when `id` has a value; otherwise records the missing-argument error.
  bool present(std::string_view id);
  void fail(ParseError error);
  std::optional<std::string> checked_integer(std::string_view id, const ValueParser& parser);

  const Matches& matches_;
  std::optional<ParseError> error_;
};

}  // namespace zib::platform::cli
