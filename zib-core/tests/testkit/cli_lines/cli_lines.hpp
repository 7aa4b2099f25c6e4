#pragma once

// Helpers for the command-line tests of every command set: a line parsed
// below a set's root and read into the set's global and command records,
// the words of a line joined for a trace, and records built for comparison.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "platform/cli/parser.hpp"

namespace zib::testkit {

inline std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The records of one parsed line: the set's global options and its command.
template <typename Auth, typename Command>
struct ParsedLine {
  Auth auth;
  Command command;
};

// Parses `words` (without the program name) below `root`, then reads the
// global record with `read_auth` and the command with `read_command`; the
// first failure is the result.
template <typename Auth, typename Command>
platform::Expected<ParsedLine<Auth, Command>, platform::cli::ParseError> parse_line(
    const platform::cli::CommandDef& root, const std::vector<std::string>& words,
    platform::Expected<Auth, platform::cli::ParseError> (*read_auth)(const platform::cli::Matches&),
    platform::Expected<Command, platform::cli::ParseError> (*read_command)(
        const platform::cli::Matches&)) {
  std::vector<std::string> argv{root.name()};
  argv.insert(argv.end(), words.begin(), words.end());
  auto matches = platform::cli::parse(root, argv);
  if (!matches) return platform::Unexpected(std::move(matches.error()));
  auto auth = read_auth(*matches);
  if (!auth) return platform::Unexpected(std::move(auth.error()));
  auto command = read_command(*matches);
  if (!command) return platform::Unexpected(std::move(command.error()));
  return ParsedLine<Auth, Command>{std::move(*auth), std::move(*command)};
}

// A default record with some fields changed.
template <typename Record, typename Change>
Record record_with(Change change) {
  Record record;
  change(record);
  return record;
}

// A record of a transfer from `a` to `b` with some fields changed.
template <typename Record>
Record transfer_with(const std::function<void(Record&)>& change = [](Record&) {}) {
  Record record;
  record.source = "a";
  record.destination = "b";
  change(record);
  return record;
}

}  // namespace zib::testkit
