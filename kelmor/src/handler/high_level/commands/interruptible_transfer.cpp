#include "kelmor/src/handler/high_level/commands/interruptible_transfer.hpp"

#include <type_traits>
#include <variant>

namespace zib::kelmor::handler {

namespace {

using handler_common::ResumeAdvice;

std::string transfer_text(std::string_view command, const cli::TransferOptions& options) {
  return "jov-kelmor " + std::string(command) + " " + options.source + " " + options.destination;
}

}  // namespace

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::KelmorCommand& command) {
  return std::visit(
      [](const auto& options) -> std::optional<InterruptibleTransfer> {
        using Args = std::decay_t<decltype(options)>;
        if constexpr (std::is_same_v<Args, cli::CpArgs>) {
          // A checkpointed upload keeps its multipart upload and a ranged
          // download its finished ranges; without one an upload is aborted.
          return InterruptibleTransfer{transfer_text("cp", options),
                                       options.checkpoint ? ResumeAdvice::RunAgain : ResumeAdvice::AddCheckpoint};
        } else if constexpr (std::is_same_v<Args, cli::SyncArgs>) {
          // A rerun transfers only what still differs.
          return InterruptibleTransfer{transfer_text("sync", options), ResumeAdvice::RunAgain};
        } else if constexpr (std::is_same_v<Args, cli::MvArgs>) {
          return InterruptibleTransfer{transfer_text("mv", options), ResumeAdvice::None};
        } else if constexpr (std::is_same_v<Args, cli::PutArgs>) {
          return InterruptibleTransfer{"jov-kelmor put " + options.target.path.value_or(""), ResumeAdvice::None};
        } else if constexpr (std::is_same_v<Args, cli::CatArgs>) {
          // Streamed to standard output: nothing to remove or resume.
          return InterruptibleTransfer{"jov-kelmor cat " + options.target.path.value_or(""), ResumeAdvice::NothingLeft};
        }
        return std::nullopt;
      },
      command);
}

}  // namespace zib::kelmor::handler
