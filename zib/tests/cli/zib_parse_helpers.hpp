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
#include "zib/src/cli/jov_zib_auth_args.hpp"
#include "zib/src/cli/zib_command.hpp"

namespace zib::jovzib::cli::test_support {

inline platform::cli::CommandDef jov_zib_root() {
  platform::cli::CommandDef root("jov-zib");
  jov_zib_auth_args_augment(root);
  augment_zib_commands(root);
  return root;
}

struct Parsed {
  JovZibAuthArgs auth;
  ZibCommand command;
};

// Parses `words` (without the program name) below `jov-zib`.
inline platform::Expected<Parsed, platform::cli::ParseError> parse_jov_zib(
    const std::vector<std::string>& words) {
  std::vector<std::string> argv{"jov-zib"};
  argv.insert(argv.end(), words.begin(), words.end());
  const platform::cli::CommandDef root = jov_zib_root();
  auto matches = platform::cli::parse(root, argv);
  if (!matches) return platform::Unexpected(std::move(matches.error()));
  auto auth = jov_zib_auth_args_from_matches(*matches);
  if (!auth) return platform::Unexpected(std::move(auth.error()));
  auto command = zib_command_from_matches(*matches);
  if (!command) return platform::Unexpected(std::move(command.error()));
  return Parsed{*auth, std::move(*command)};
}

inline std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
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
template <typename Record, typename Change>
Record with(Change change) {
  Record record;
  change(record);
  return record;
}

// A line the parser refuses, with the error's kind and bare message.
struct RefusedLine {
  std::vector<std::string> words;
  platform::cli::ParseErrorKind kind;
  std::string detail;
};

}  // namespace zib::jovzib::cli::test_support
