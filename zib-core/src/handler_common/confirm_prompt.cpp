#include "handler_common/confirm_prompt.hpp"

#include <iostream>

#include <unistd.h>

#include "platform/text/ascii_case.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::handler_common {

using agent::CliError;
using platform::Unexpected;

namespace {

constexpr std::string_view kCancelledPrefix = "operation cancelled by user (received '";

}  // namespace

ConfirmConsole process_console(const agent::RunContext& run) {
  std::ostream& prompt = agent::error_stream(run);
  // Only the process's own standard error can be the terminal a person reads.
  const bool prompt_is_terminal = &prompt == &std::cerr && ::isatty(STDERR_FILENO) == 1;
  return ConfirmConsole{&std::cin, &prompt, ::isatty(STDIN_FILENO) == 1, prompt_is_terminal};
}

bool is_interactive(const ConfirmConsole& console, bool quiet) {
  return console.input_is_terminal && console.prompt_is_terminal && !quiet;
}

bool is_user_cancellation(const CliError& error) {
  return error.variant() == agent::CliErrorVariant::ValidationError && error.text() != nullptr &&
         error.text()->starts_with(kCancelledPrefix);
}

namespace {

// True for "y" or "yes" in any letter case after trimming.
bool is_yes_answer(std::string_view answer) {
  const std::string lower = platform::ascii_lower(platform::trim_unicode_whitespace(answer));
  return lower == "y" || lower == "yes";
}

}  // namespace

platform::Expected<void, CliError> prompt_for_yes(ConfirmConsole& console,
                                                  std::string_view heading) {
  // The heading names what a "yes" acts on: a target holding control
  // characters is shown escaped, so that what the person reads is all of it.
  *console.prompt << platform::visible_controls(heading, platform::LineFeeds::Escape)
                  << "\n  Type 'yes' to proceed: " << std::flush;
  std::string line;
  std::getline(*console.input, line);
  if (console.input->bad()) {
    return Unexpected(CliError::validation("failed to read confirmation input: stream error"));
  }
  if (is_yes_answer(line)) return {};
  // Input that ended without a line end (Ctrl-D) echoed none: the message
  // that follows starts on a line of its own.
  if (console.input->eof()) *console.prompt << '\n' << std::flush;
  return Unexpected(CliError::validation(std::string(kCancelledPrefix) +
                                         std::string(platform::trim_unicode_whitespace(line)) +
                                         "')"));
}

platform::Expected<void, CliError> require_exact_confirm(const std::optional<std::string>& confirm,
                                                         std::string_view target,
                                                         std::string_view label,
                                                         std::string missing_message) {
  if (!confirm) return Unexpected(CliError::validation(std::move(missing_message)));
  if (*confirm == target) return {};
  return Unexpected(CliError::validation("--confirm '" + *confirm +
                                         "' does not match the critical resource '" +
                                         std::string(target) + "' for " + std::string(label)));
}

}  // namespace zib::handler_common
