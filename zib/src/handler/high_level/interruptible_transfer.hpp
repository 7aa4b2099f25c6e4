#pragma once

// The transfer commands that wind down on Ctrl-C (cp, mv, sync, put, cat): what
// their interruption line names and what a rerun can do about it.

#include <optional>
#include <string>
#include <string_view>

#include "handler_common/transfer_interruption.hpp"
#include "zib/src/cli/zib_command.hpp"

namespace zib::jovzib::handler {

struct InterruptibleTransfer {
  std::string what;  // "{label} {source} {destination}"
  handler_common::ResumeAdvice advice = handler_common::ResumeAdvice::None;
};

// None for the commands that move no data.
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::ZibCommand& command, std::string_view label);

}  // namespace zib::jovzib::handler
