#pragma once

// The drive commands that wind down on Ctrl-C (cp, mv, sync, put, cat): what
// their interruption line names and what a rerun can do about it.

#include <optional>
#include <string>

#include "handler_common/transfer_interruption.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"

namespace zib::kelmor::handler {

struct InterruptibleTransfer {
  std::string what;  // "jov-kelmor {command} {source} {destination}"
  handler_common::ResumeAdvice advice = handler_common::ResumeAdvice::None;
};

// None for the commands that move no data.
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::KelmorCommand& command);

}  // namespace zib::kelmor::handler
