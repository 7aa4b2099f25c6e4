#pragma once

// Parsing helpers for the drive command-line tests: the `jov-kelmor`
// command built the way the umbrella builds it, and shortcuts that parse a
// command line into a record or into the error it gives.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/cli/parser.hpp"

namespace zib::kelmor::cli::test_support {

inline platform::cli::CommandDef kelmor_root() {
  platform::cli::CommandDef root("jov-kelmor");
  root.about("Kelmor commands (high-level + utilities)");
  augment_kelmor_auth_args(root);
  augment_kelmor_subcommands(root);
  root.subcommand_required().arg_required_else_help();
  return root;
}

struct Parsed {
  KelmorAuthArgs auth;
  KelmorCommand command;
};

// Parses `args` (without the program name) below `jov-kelmor`.
inline platform::Expected<Parsed, platform::cli::ParseError> parse_kelmor(
    const std::vector<std::string>& args) {
  std::vector<std::string> argv{"jov-kelmor"};
  argv.insert(argv.end(), args.begin(), args.end());
  const platform::cli::CommandDef root = kelmor_root();
  auto matches = platform::cli::parse(root, argv);
  if (!matches) return platform::Unexpected(std::move(matches.error()));
  auto auth = kelmor_auth_args_from_matches(*matches);
  if (!auth) return platform::Unexpected(std::move(auth.error()));
  auto command = kelmor_command_from_matches(*matches);
  if (!command) return platform::Unexpected(std::move(command.error()));
  return Parsed{*auth, std::move(*command)};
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

inline std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& arg : args) out += (out.empty() ? "" : " ") + arg;
  return out;
}

}  // namespace zib::kelmor::cli::test_support
