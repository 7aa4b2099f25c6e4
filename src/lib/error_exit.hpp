#pragma once

// How a failed command leaves the process: an error of a command set's
// dispatcher (or of the option checks before it), and the texts a parse
// error of the umbrella command line is shown with. Each prints at most one
// text and gives the exit code.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "agent/run_context.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "lib/arg_scanners.hpp"
#include "lib/run_io.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::uni {

// The exit code of a command line that names a set but does not parse.
inline constexpr int kValidationExitCode = 6;

// Where the documentation link of object-storage errors points.
inline constexpr std::string_view kJovZibDocsUrl = "https://docs.horvanteel.com/zib/cli";

// What the handler-error exit needs to know about the command that failed.
struct FailedCommand {
  CommandSetKind set;  // the compatibility, object-storage or drive set
  const agent::GlobalArgs& args;
  std::string label;  // e.g. "jov-kelmor ls", "zib", "jov-zib"
  // The drive set's --auth-mode; the mode its run resolved travels in the error.
  std::optional<kelmor::cli::KelmorAuthMode> kelmor_auth_mode;
};

// Prints the error envelope of the failed command on `err` and gives the
// error's exit code. The password of any URL in the message is masked.
int exit_on_handler_error(const FailedCommand& command, const agent::CliError& error, RunIo io);

// The parser's help text, rewritten for the set of `list` and its example
// prefix among `prefixes`, on `out` for a help or version display and on
// `err` otherwise.
void print_parser_help(const ArgList& list, const platform::cli::ParseError& error,
                       const agent::ExamplePrefixes& prefixes, RunIo io);

// The parser's own rendering of an error and its exit code (0 for the help
// and version displays, 2 otherwise).
int print_parser_error(const platform::cli::ParseError& error, RunIo io);

// The validation envelope of a parse error in the set `set`, as printed;
// its message names the program run by the set's prefix among `prefixes`.
std::string validation_envelope_text(const ArgList& list, CommandSetKind set,
                                     const platform::cli::ParseError& error,
                                     const agent::ExamplePrefixes& prefixes);

// The fix command of a compatibility-set error, from its variant and the
// remedy it calls for.
std::optional<std::string> zib_cli_fix_command(const agent::CliError& error,
                                               std::string_view label);

struct JovZibHints {
  std::optional<std::string> fix_command;
  std::string doctor_hint;
};

// The fix command and doctor hint of an object-storage error, from the
// remedy it calls for, else from its variant.
JovZibHints jov_zib_hints(const agent::CliError& error);

}  // namespace zib::uni
