#pragma once

// What the Ctrl-C line of a transfer command (cp, mv, sync, put, cat) names
// and what a rerun can do about it. Each of those commands says so beside
// its run (`interruptible_transfer(options, label)`); these are the pieces
// they build it from.

#include <optional>
#include <string>
#include <string_view>

#include "handler_common/transfer_interruption.hpp"
#include "zib/src/cli/object_options.hpp"
#include "zib/src/cli/transfer_options.hpp"

namespace zib::jovzib::handler {

struct InterruptibleTransfer {
  std::string what;  // "{label} {source} {destination}"
  handler_common::ResumeAdvice advice = handler_common::ResumeAdvice::None;
};

// "{label} {source} {destination}"; none for a transfer between local
// paths, which sends nothing and ends on Ctrl-C.
std::optional<InterruptibleTransfer> remote_transfer(std::string_view label, const cli::TransferFields& fields,
                                                     handler_common::ResumeAdvice advice);

// "{label} {object}", the object named by its URI or by --bucket and --key.
InterruptibleTransfer object_transfer(std::string_view label, const cli::TargetFields& target,
                                      handler_common::ResumeAdvice advice);

}  // namespace zib::jovzib::handler
