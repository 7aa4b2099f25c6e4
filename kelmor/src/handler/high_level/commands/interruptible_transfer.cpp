#include "kelmor/src/handler/high_level/commands/interruptible_transfer.hpp"

namespace zib::kelmor::handler {

InterruptibleTransfer named_transfer(std::string_view command, std::string_view operands,
                                     handler_common::ResumeAdvice advice) {
  return InterruptibleTransfer{"jov-kelmor " + std::string(command) + " " + std::string(operands), advice};
}

InterruptibleTransfer named_transfer(std::string_view command, const cli::TransferOptions& options,
                                     handler_common::ResumeAdvice advice) {
  return named_transfer(command, options.source + " " + options.destination, advice);
}

}  // namespace zib::kelmor::handler
