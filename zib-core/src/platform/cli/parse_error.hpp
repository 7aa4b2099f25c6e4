#pragma once

// Errors of a parse, as values. Help and version requests come back as
// errors of their own kinds too; their message is the text to print.

#include <string>
#include <vector>

#include "platform/cli/command_def.hpp"

namespace zib::platform::cli {

enum class ParseErrorKind {
  DisplayHelp,
  DisplayVersion,
  DisplayHelpOnMissingArgumentOrSubcommand,
  MissingSubcommand,
  InvalidSubcommand,
  UnknownArgument,
  MissingRequiredArgument,
  InvalidValue,
  InvalidUtf8,
  ArgumentConflict,  // two arguments that exclude each other, or one given twice
  TooManyValues,     // a value given to a flag
  NoEquals,          // a value that must be attached with '='
};

struct ParseError {
  ParseErrorKind kind;
  // The rendered text: for the display kinds the help or version text, for
  // the others "error: {detail}\n" with tips, the usage line and the hint.
  std::string message;
  // The bare message, e.g. "unexpected argument '--x' found"; for the
  // display kinds the same as `message`.
  std::string detail;
  // True once the usage of a command has been filled in.
  bool formatted = false;

  // Help and version displays go to standard output with exit code 0;
  // everything else goes to standard error with exit code 2.
  bool use_stdout() const;
  int exit_code() const;
};

// An error not yet tied to a command, e.g. raised while reading matches
// into records ("the following required argument was not provided: x").
ParseError make_parse_error(ParseErrorKind kind, std::string detail);

// Renders an error that is not formatted yet against the command that
// `path` leads to below `root`; a formatted error comes back unchanged.
ParseError format_parse_error(ParseError error, const CommandDef& root,
                              const std::vector<std::string>& path = {});

// Both steps at once.
ParseError make_parse_error(ParseErrorKind kind, std::string detail, const CommandDef& root,
                            const std::vector<std::string>& path = {});

}  // namespace zib::platform::cli
