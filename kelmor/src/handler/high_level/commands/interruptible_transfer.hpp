#pragma once

// What the Ctrl-C line of a drive transfer command (cp, mv, sync, put, cat)
// names and what a rerun can do about it. Each of those commands says so
// beside its run (`interruptible_transfer(options)`); this is the piece they
// build it from.

#include <optional>
#include <string>
#include <string_view>

#include "handler_common/transfer_interruption.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"

namespace zib::kelmor::handler {

struct InterruptibleTransfer {
  std::string what;  // "jov-kelmor {command} {source} {destination}"
  handler_common::ResumeAdvice advice = handler_common::ResumeAdvice::None;
};

// "jov-kelmor {command} {operand…}".
InterruptibleTransfer named_transfer(std::string_view command, std::string_view operands,
                                     handler_common::ResumeAdvice advice);
// "jov-kelmor {command} {source} {destination}".
InterruptibleTransfer named_transfer(std::string_view command, const cli::TransferOptions& options,
                                     handler_common::ResumeAdvice advice);

}  // namespace zib::kelmor::handler
