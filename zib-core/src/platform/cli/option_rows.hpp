#pragma once

// Option sets declared as data: one row per argument, in field order, with
// everything the parser is told about it. A command's option set is then a
// table, and adding it to the command is one call.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"

namespace zib::platform::cli {

enum class OptionKind {
  Positional,  // placed by order; `required` makes it mandatory
  Flag,        // a switch without a value
  Value,       // one value, given at most once
  Repeated,    // one value per occurrence, every occurrence kept
};

// The kinds under the short names that row tables use; a table's source
// brings them in with `using namespace platform::cli::row_kinds;`.
namespace row_kinds {
inline constexpr OptionKind kPositional = OptionKind::Positional;
inline constexpr OptionKind kFlag = OptionKind::Flag;
inline constexpr OptionKind kValue = OptionKind::Value;
inline constexpr OptionKind kRepeated = OptionKind::Repeated;
}  // namespace row_kinds

struct OptionRow {
  std::string_view id;
  OptionKind kind;
  std::string_view help;
  bool required = false;
  std::string_view value_name = {};     // empty: the id in upper case
  std::string_view default_value = {};  // empty: none
  char short_name = 0;                  // 0: none
  std::string_view needs = {};          // ids this one requires, blank-separated
  std::string_view conflicts = {};      // ids it cannot be used with, blank-separated
  std::string_view hidden_alias = {};   // a long alias not shown in help
  std::string_view long_help = {};
  bool hyphen_values = false;  // a separate value may begin with '-'
  ValueParser (*parser)() = nullptr;
  std::vector<PossibleValue> (*values)() = nullptr;
};

// The parser's definition of one row.
ArgDef arg_from_row(const OptionRow& row);

// Adds the rows' arguments in order, then the argument group named
// `record_name` that holds them all (optional, any combination).
void add_option_rows(CommandDef& command, std::span<const OptionRow> rows,
                     std::string record_name);

// A copy of `row` with another help text.
OptionRow with_help(OptionRow row, std::string_view help);

}  // namespace zib::platform::cli
