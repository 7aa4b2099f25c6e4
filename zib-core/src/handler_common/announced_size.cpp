/*
 * Turns a byte count above the announced size into a transfer failure that names the download; it
 * keeps no count itself, so the caller passes the total received so far.
 */
#include "handler_common/announced_size.hpp"

#include <string>

namespace zib::handler_common {

platform::Expected<void, agent::CliError> within_announced_size(std::uint64_t received, std::uint64_t announced,
                                                                std::string_view label) {
  if (received <= announced) return {};
  return platform::Unexpected(agent::CliError::transfer_failed("download of '" + std::string(label) +
                                                               "' is longer than its announced " +
                                                               std::to_string(announced) + " bytes"));
}

}  // namespace zib::handler_common
