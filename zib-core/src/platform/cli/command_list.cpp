/*
 * Turns one row of a command list into a finished command by running the row's definition step and
 * then laying the list's own texts over the result.
 */
#include "platform/cli/command_list.hpp"

namespace zib::platform::cli {

namespace {

// The long help of `serve`: the about text and the SSE security paragraph.
std::string serve_long_about(std::string_view about) {
  return std::string(about) +
         "\n\nSSE is same-host only. After binding, it prints a fresh Bearer token once to "
         "stderr. Every HTTP request must send it in the Authorization header. The Host header "
         "must be exact loopback plus the configured port. Native clients may omit the Origin "
         "header; when present, the Origin header must be the matching HTTP loopback origin and "
         "port.";
}

}  // namespace

CommandDef listed_command(std::string_view name, std::string_view about,
                          void (*augment)(CommandDef&)) {
  CommandDef command{std::string(name)};
  // Must run before the texts are set, because a step such as define_command replaces the whole
  // object and would wipe them out.
  augment(command);
  command.about(std::string(about));
  if (name == "serve") {
    command.long_about(serve_long_about(about));
  } else {
    // Removes any long text the definition step left, so long help opens with the list's about
    // text.
    command.clear_long_about();
  }
  return command;
}

}  // namespace zib::platform::cli
