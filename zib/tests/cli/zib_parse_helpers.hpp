#pragma once

// Parsing helpers for the object-storage command-line tests: the `jov-zib`
// command built as the umbrella builds it, and shortcuts that parse a line
// into its command or into the error it gives.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/parse_error.hpp"
#include "platform/cli/parser.hpp"
#include "testkit/cli_lines/cli_lines.hpp"
#include "zib/src/cli/jov_zib_auth_args.hpp"
#include "zib/src/cli/zib_command.hpp"

namespace zib::jovzib::cli::test_support {

inline platform::cli::CommandDef jov_zib_root() {
  platform::cli::CommandDef root("jov-zib");
  jov_zib_auth_args_augment(root);
  augment_zib_commands(root);
  return root;
}

using Parsed = testkit::ParsedLine<JovZibAuthArgs, ZibCommand>;
using testkit::joined;
using testkit::transfer_with;

// Parses `words` (without the program name) below `jov-zib`.
inline platform::Expected<Parsed, platform::cli::ParseError> parse_jov_zib(
    const std::vector<std::string>& words) {
  return testkit::parse_line(jov_zib_root(), words, jov_zib_auth_args_from_matches,
                             zib_command_from_matches);
}

// A line and the record it must give.
template <typename Record>
struct RecordCase {
  std::vector<std::string> words;
  Record expected;
};

template <typename Record>
void expect_records(const std::vector<RecordCase<Record>>& cases) {
  for (const RecordCase<Record>& c : cases) {
    SCOPED_TRACE(joined(c.words));
    auto parsed = parse_jov_zib(c.words);
    ASSERT_TRUE(parsed) << parsed.error().message;
    ASSERT_TRUE(std::holds_alternative<Record>(parsed->command));
    EXPECT_TRUE(std::get<Record>(parsed->command) == c.expected);
  }
}

// A record of a type with some fields changed.
using testkit::record_with;
template <typename Record, typename Change>
Record with(Change change) {
  return record_with<Record>(change);
}

// A line the parser refuses, with the error's kind and bare message.
struct RefusedLine {
  std::vector<std::string> words;
  platform::cli::ParseErrorKind kind;
  std::string detail;
};

}  // namespace zib::jovzib::cli::test_support
