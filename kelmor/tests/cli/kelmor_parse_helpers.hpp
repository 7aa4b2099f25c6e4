#pragma once

// Parsing helpers for the drive command-line tests: the `jov-kelmor`
// command built the way the umbrella builds it, shortcuts that parse a
// command line into a record or into the error it gives, one command
// parsed below a small root, and looks at a command's help page.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "platform/cli/parser.hpp"
#include "testkit/cli_lines/cli_lines.hpp"

namespace zib::kelmor::cli::test_support {

inline platform::cli::CommandDef kelmor_root() {
  platform::cli::CommandDef root("jov-kelmor");
  root.about("Kelmor commands (high-level + utilities)");
  augment_kelmor_auth_args(root);
  augment_kelmor_subcommands(root);
  root.subcommand_required().arg_required_else_help();
  return root;
}

using Parsed = testkit::ParsedLine<KelmorAuthArgs, KelmorCommand>;
using testkit::joined;
using testkit::record_with;
using testkit::transfer_with;

// Parses `args` (without the program name) below `jov-kelmor`.
inline platform::Expected<Parsed, platform::cli::ParseError> parse_kelmor(
    const std::vector<std::string>& args) {
  return testkit::parse_line(kelmor_root(), args, kelmor_auth_args_from_matches,
                             kelmor_command_from_matches);
}

// The record of the command that `args` parse into; fails the test when the
// line does not parse or names another command.
template <typename Record>
Record parse_record(const std::vector<std::string>& args) {
  auto parsed = parse_kelmor(args);
  if (!parsed) {
    ADD_FAILURE() << "parse failed: " << parsed.error().message;
    return Record{};
  }
  if (!std::holds_alternative<Record>(parsed->command)) {
    ADD_FAILURE() << "parsed into another command";
    return Record{};
  }
  return std::get<Record>(std::move(parsed->command));
}

// The error that `args` give; fails the test when they parse.
inline platform::cli::ParseError parse_error(const std::vector<std::string>& args) {
  auto parsed = parse_kelmor(args);
  if (parsed) {
    ADD_FAILURE() << "expected a parse error";
    return platform::cli::make_parse_error(platform::cli::ParseErrorKind::UnknownArgument, "");
  }
  return std::move(parsed.error());
}

// Arguments after the command name, and the record they give.
template <typename Args>
struct RecordCase {
  std::vector<std::string> args;
  Args expected;
};

// A command line the parser must refuse: its error kind and a fragment of
// its message.
struct ErrorCase {
  std::vector<std::string> args;
  platform::cli::ParseErrorKind kind;
  std::string fragment;
};

// Each line, below `jov-kelmor`, gives an error of its kind whose message
// holds its fragment.
inline void expect_parse_errors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(joined(c.args));
    platform::cli::ParseError error = parse_error(c.args);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
  }
}

// Each case, after `command`, parses into its record.
template <typename Args>
void expect_records(const std::string& command, const std::vector<RecordCase<Args>>& cases) {
  for (const RecordCase<Args>& c : cases) {
    SCOPED_TRACE(joined(c.args));
    std::vector<std::string> line{command};
    line.insert(line.end(), c.args.begin(), c.args.end());
    EXPECT_TRUE(parse_record<Args>(line) == c.expected);
  }
}


// `jov-kelmor {command} {words…}`, parsed and read into the record.
template <typename Reader>
auto parse_command(const platform::cli::CommandDef& command, Reader read,
                   std::vector<std::string> words)
    -> decltype(read(std::declval<const platform::cli::Matches&>())) {
  platform::cli::CommandDef root("jov-kelmor");
  root.subcommand(command);
  words.insert(words.begin(), {"jov-kelmor", command.name()});
  auto matches = platform::cli::parse(root, words);
  if (!matches) return platform::Unexpected(matches.error());
  return read(*matches->subcommand_matches());
}

// A command line the parser must refuse, with its error.
struct RefusedLine {
  std::vector<std::string> words;
  platform::cli::ParseErrorKind kind;
  std::string detail;
};

template <typename Result>
void expect_refused(const Result& parsed, const RefusedLine& line) {
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().kind, line.kind);
  EXPECT_EQ(parsed.error().detail, line.detail);
}

// Each command line, parsed by `parse`, gives its record.
template <typename Parse, typename Record>
void expect_parsed_records(
    Parse parse, const std::vector<std::pair<std::vector<std::string>, Record>>& cases) {
  for (const auto& [words, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    auto parsed = parse(words);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(*parsed, expected);
  }
}

// Each line, parsed by `parse`, is refused with its error; `label`, when
// given, leads the trace.
template <typename Parse>
void expect_all_refused(Parse parse, const std::vector<RefusedLine>& lines,
                        const std::string& label = {}) {
  for (const RefusedLine& line : lines) {
    SCOPED_TRACE((label.empty() ? "" : label + " ") + ::testing::PrintToString(line.words));
    expect_refused(parse(line.words), line);
  }
}

// The help page that `-h` or `--help` asks for.
inline std::string help_page(const platform::cli::CommandDef& command, const std::string& flag) {
  platform::cli::CommandDef root("jov-kelmor");
  root.subcommand(command);
  auto parsed = platform::cli::parse(root, {"jov-kelmor", command.name(), flag});
  if (parsed || parsed.error().kind != platform::cli::ParseErrorKind::DisplayHelp) {
    ADD_FAILURE() << "no help page for " << flag;
    return {};
  }
  return parsed.error().message;
}

// The text beside `entry` on the help line that starts with it.
inline std::string help_line_text(const std::string& help, const std::string& entry) {
  std::size_t start = 0;
  while (start < help.size()) {
    std::size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    const std::string line = help.substr(start, end - start);
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, entry.size(), entry) == 0 &&
        (line.size() == first + entry.size() || line[first + entry.size()] == ' ')) {
      const std::size_t text = line.find_first_not_of(' ', first + entry.size());
      return text == std::string::npos ? std::string() : line.substr(text);
    }
    start = end + 1;
  }
  return "<no line for " + entry + ">";
}

// The lines of the "Options:" section, -h, --help included.
inline std::vector<std::string> listed_options(const std::string& help) {
  std::vector<std::string> lines;
  std::size_t start = help.find("Options:\n");
  if (start == std::string::npos) return lines;
  start += std::string("Options:\n").size();
  while (start < help.size() && help.compare(start, 2, "  ") == 0) {
    const std::size_t end = help.find('\n', start);
    lines.push_back(help.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every (entry, text) pair has its line in the short help, and the options
// section lists nothing else besides -h, --help.
inline void expect_help_lists_exactly(const platform::cli::CommandDef& command,
                                      const std::vector<std::pair<std::string, std::string>>& entries) {
  const std::string help = help_page(command, "-h");
  std::size_t options = 0;
  for (const auto& [entry, text] : entries) {
    EXPECT_EQ(help_line_text(help, entry), text) << entry << "\n" << help;
    if (entry.front() == '-') ++options;
  }
  EXPECT_EQ(listed_options(help).size(), options + 1) << help;
  EXPECT_EQ(help_line_text(help, "-h, --help").substr(0, 10), "Print help");
}

}  // namespace zib::kelmor::cli::test_support
