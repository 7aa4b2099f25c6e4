#pragma once

// A download is held to the size that its listing or HEAD announced: the
// body is refused as soon as more bytes arrive, before they reach the disk,
// so an answer that never ends cannot fill it.

#include <cstdint>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// Nothing while `received` fits in `announced`; else the transfer failure
// "download of '{label}' is longer than its announced {announced} bytes".
platform::Expected<void, agent::CliError> within_announced_size(std::uint64_t received, std::uint64_t announced,
                                                                std::string_view label);

}  // namespace zib::handler_common
