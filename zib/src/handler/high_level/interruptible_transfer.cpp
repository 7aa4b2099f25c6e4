/*
 * Builds the label and resume advice for a transfer's interruption message, from a source and
 * destination pair or from a single object.
 */
#include "zib/src/handler/high_level/interruptible_transfer.hpp"

#include "zib/src/handler/high_level/transfer_batch_settings.hpp"

namespace zib::jovzib::handler {

std::optional<InterruptibleTransfer> remote_transfer(std::string_view label, const cli::TransferFields& fields,
                                                     handler_common::ResumeAdvice advice) {
  if (is_local_only_transfer(fields.source, fields.destination)) return std::nullopt;
  return InterruptibleTransfer{std::string(label) + " " + fields.source + " " + fields.destination, advice};
}

InterruptibleTransfer object_transfer(std::string_view label, const cli::TargetFields& target,
                                      handler_common::ResumeAdvice advice) {
  const std::string object =
      target.path ? *target.path : "zib://" + target.bucket.value_or("") + "/" + target.key.value_or("");
  return InterruptibleTransfer{std::string(label) + " " + object, advice};
}

}  // namespace zib::jovzib::handler
