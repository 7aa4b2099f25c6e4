/*
 * Builds the message for a group named without an action, with its label quoted in backticks.
 */
#include "zib/src/handler/group_docs/group_docs.hpp"

namespace zib::jovzib::handler {

std::string requires_subcommand_message(std::string_view label) {
  const std::string g(label);
  return "`" + g + "` requires a subcommand; use `" + g + " --help` or `" + g + " --describe`";
}

}  // namespace zib::jovzib::handler
