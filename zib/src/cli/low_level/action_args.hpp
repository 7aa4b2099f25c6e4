#pragma once

// The record of one parsed low-level action: its record name and one value
// per option, in the order of the action's option rows. The rows decide
// each value's kind, so a handler asks by option id and kind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/low_level/bucket_target.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {

// A value as the option rows type it: text, flag, number or text list.
using FieldValue = std::variant<std::string, bool, std::uint64_t, std::vector<std::string>>;

// The value kinds of a record's fields, for the accessors' checks.
enum class FieldKind { Text, Flag, Number, TextList };

struct ActionArgs {
  std::string record;  // e.g. "QuotaSetArgs"
  // Every option of the action, in row order, with its kind; nullopt: not
  // given (flags and lists always hold a value).
  struct Field {
    std::string id;
    FieldKind kind;
    std::optional<FieldValue> value;

    bool operator==(const Field&) const = default;
  };
  std::vector<Field> fields;

  // True when the action has an option with this id.
  bool has_field(std::string_view id) const;
  // The accessors below ask for an id of the action with its kind. Asking
  // for an id the action does not have, or with another kind, is a defect
  // of the program: it stops with a message on standard error.
  // A text option's value; nullopt when absent.
  std::optional<std::string> text(std::string_view id) const;
  // A flag's value.
  bool flag(std::string_view id) const;
  // A number option's value; nullopt when absent.
  std::optional<std::uint64_t> number(std::string_view id) const;
  // A repeatable option's values in command-line order.
  std::vector<std::string> texts(std::string_view id) const;
  // The bucket selector (`bucket_pos`, `bucket_flag`).
  BucketTarget bucket_target() const;

  bool operator==(const ActionArgs&) const = default;

 private:
  const std::optional<FieldValue>& value_of(std::string_view id, FieldKind kind) const;
};

// Reads the options of `action` from its subcommand's matches, in row
// order. A required value or a flag that the matches lack fails with
// "the following required argument was not provided: {id}".
platform::Expected<ActionArgs, platform::cli::ParseError> read_action_args(
    const ActionRow& action, const platform::cli::Matches& matches);

}  // namespace zib::jovzib::cli
