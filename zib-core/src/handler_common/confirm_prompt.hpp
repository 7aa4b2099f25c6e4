#pragma once

// The pieces of the destructive-command guards that the drive and the
// object-storage sets share: whether a person can be asked, the yes/no
// prompt, and the exact --confirm check. Each set words its own refusals.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "agent/run_context.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// Where the prompt is written and the answer read, and whether standard
// input and standard error are terminals.
struct ConfirmConsole {
  std::istream* input = nullptr;
  std::ostream* prompt = nullptr;
  bool input_is_terminal = false;
  bool prompt_is_terminal = false;
};

// Standard input of the process and the run's error stream, tested now; a
// run's stream other than the process's standard error is no terminal.
ConfirmConsole process_console(const agent::RunContext& run);

// Both streams are terminals and --quiet is off. Standard output does not
// count.
bool is_interactive(const ConfirmConsole& console, bool quiet);

// Writes "{heading}\n  Type 'yes' to proceed: ", the heading's control
// characters shown as escapes (visible_controls), and reads one line. "y" or
// "yes" in any case, blanks around allowed, proceeds; any other answer (an
// empty line, end of input) is "operation cancelled by user (received
// '{answer}')", and a failed read "failed to read confirmation input: {}".
platform::Expected<void, agent::CliError> prompt_for_yes(ConfirmConsole& console,
                                                         std::string_view heading);

// Whether `error` is the refusal of prompt_for_yes: the person asked said
// no (or nothing).
bool is_user_cancellation(const agent::CliError& error);

// What a refusal's error envelope suggests instead of checking arguments:
// nothing went wrong with them, the person chose not to go on.
inline constexpr std::string_view kCancelledSuggestion =
    "nothing was changed: the command was cancelled at its confirmation prompt; run it again and answer yes "
    "(or pass --yes) to go ahead";

// `confirm` equal to `target` byte for byte passes. Absent: the validation
// error `missing_message`. Different: "--confirm '{confirm}' does not match
// the critical resource '{target}' for {label}".
platform::Expected<void, agent::CliError> require_exact_confirm(
    const std::optional<std::string>& confirm, std::string_view target, std::string_view label,
    std::string missing_message);

}  // namespace zib::handler_common
