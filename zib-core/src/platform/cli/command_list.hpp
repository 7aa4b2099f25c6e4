#pragma once

// What the command lists of every command set share: a row per command
// (name, about text, the option set's definition and its reader), the step
// that attaches a row's command to the set, the wrapping of a record into
// the set's command type, and the lookup of the chosen command.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "platform/cli/record_fields.hpp"

namespace zib::platform::cli {

template <typename Command>
struct CommandRow {
  std::string_view name;
  std::string_view about;
  void (*augment)(CommandDef&);
  Expected<Command, ParseError> (*read)(const Matches&);
};

// Reads a command's record and wraps it in that command's alternative.
template <typename Command, typename Record, Expected<Record, ParseError> (*Read)(const Matches&)>
Expected<Command, ParseError> read_as_command(const Matches& matches) {
  auto record = Read(matches);
  if (!record) return Unexpected(std::move(record.error()));
  return Command(std::in_place_type<Record>, std::move(*record));
}

// A row's definition step for a set whose option sets build the whole
// command (name included) rather than fill one in.
template <CommandDef (*Define)()>
void define_command(CommandDef& command) {
  command = Define();
}

// Creates the command of a row, lets its option set define it, then sets
// the list's about text over the option set's; the long help is cleared,
// except for `serve`, whose long help is its security text.
CommandDef listed_command(std::string_view name, std::string_view about,
                          void (*augment)(CommandDef&));

template <typename Command>
void add_listed_commands(CommandDef& parent, std::span<const CommandRow<Command>> rows) {
  for (const CommandRow<Command>& row : rows) {
    parent.subcommand(listed_command(row.name, row.about, row.augment));
  }
}

// The row named `name`, or null.
template <typename Command>
const CommandRow<Command>* find_command_row(std::span<const CommandRow<Command>> rows,
                                            std::string_view name) {
  for (const CommandRow<Command>& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// The commands a parse whose first word is `first_word` can reach: only the
// row of that name when there is one (a run builds no other command's
// options); otherwise, an alias, an option or no word, every row.
template <typename Command>
void add_listed_commands_reached_by(CommandDef& parent, std::span<const CommandRow<Command>> rows,
                                    std::optional<std::string_view> first_word) {
  if (first_word) {
    if (const CommandRow<Command>* row = find_command_row(rows, *first_word)) {
      add_listed_commands(parent, std::span<const CommandRow<Command>>(row, 1));
      return;
    }
  }
  add_listed_commands(parent, rows);
}

// The record of the chosen command of the list; fails when none was chosen
// or the list has no such command.
template <typename Command>
Expected<Command, ParseError> read_listed_command(std::span<const CommandRow<Command>> rows,
                                                  const Matches& matches) {
  std::optional<std::string> name = matches.subcommand_name();
  const Matches* sub = matches.subcommand_matches();
  if (!name || sub == nullptr) return Unexpected(missing_subcommand_error());
  if (const CommandRow<Command>* row = find_command_row(rows, *name)) return row->read(*sub);
  return Unexpected(unrecognized_subcommand_error(*name));
}

}  // namespace zib::platform::cli
