#pragma once

// What the command lists of the object-storage and compatibility sets share:
// a row per command (name, about text, the option set's definition and its
// reader), the step that attaches a row's command to the set, and the
// wrapping of a record into the set's command type.

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::jovzib::cli {

template <typename Command>
struct CommandRow {
  std::string_view name;
  std::string_view about;
  void (*augment)(platform::cli::CommandDef&);
  platform::Expected<Command, platform::cli::ParseError> (*read)(const platform::cli::Matches&);
};

// Reads a command's record and wraps it in that command's alternative.
template <typename Command, typename Record,
          platform::Expected<Record, platform::cli::ParseError> (*Read)(
              const platform::cli::Matches&)>
platform::Expected<Command, platform::cli::ParseError> read_as_command(
    const platform::cli::Matches& matches) {
  auto record = Read(matches);
  if (!record) return platform::Unexpected(std::move(record.error()));
  return Command(std::in_place_type<Record>, std::move(*record));
}

// The long help of `serve`: the about text and the SSE security paragraph.
std::string serve_long_about(std::string_view about);

// Creates the command of a row, lets its option set define it, then sets
// the list's about text over the option set's; the long help is cleared,
// except for `serve`, whose long help is its security text.
platform::cli::CommandDef listed_command(std::string_view name, std::string_view about,
                                         void (*augment)(platform::cli::CommandDef&));

template <typename Command>
void add_listed_commands(platform::cli::CommandDef& parent,
                         std::span<const CommandRow<Command>> rows) {
  for (const CommandRow<Command>& row : rows) {
    parent.subcommand(listed_command(row.name, row.about, row.augment));
  }
}

}  // namespace zib::jovzib::cli
