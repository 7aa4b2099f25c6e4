#include "zib/src/handler/high_level/interruptible_transfer.hpp"

#include <type_traits>
#include <variant>

#include "zib/src/handler/high_level/transfer_commands.hpp"

namespace zib::jovzib::handler {

namespace {

using handler_common::ResumeAdvice;

std::string transfer_text(std::string_view label, const std::string& source, const std::string& destination) {
  return std::string(label) + " " + source + " " + destination;
}

// The object named by its URI, or by --bucket and --key.
std::string target_text(const cli::TargetFields& target) {
  if (target.path) return *target.path;
  return "zib://" + target.bucket.value_or("") + "/" + target.key.value_or("");
}

ResumeAdvice cp_resume_advice(bool recursive, bool checkpoint) {
  if (recursive) return checkpoint ? ResumeAdvice::BatchStartsOverKeepingParts : ResumeAdvice::BatchStartsOver;
  return checkpoint ? ResumeAdvice::RunAgain : ResumeAdvice::AddCheckpoint;
}

}  // namespace

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::ZibCommand& command, std::string_view label) {
  return std::visit(
      [&](const auto& options) -> std::optional<InterruptibleTransfer> {
        using Args = std::decay_t<decltype(options)>;
        if constexpr (std::is_base_of_v<cli::TransferFields, Args>) {
          // A copy between local paths sends nothing and ends on Ctrl-C.
          if (is_local_only_transfer(options.source, options.destination)) return std::nullopt;
        }
        if constexpr (std::is_same_v<Args, cli::CpArgs>) {
          // A checkpointed upload keeps its multipart upload and a ranged
          // download its finished ranges; a batch keeps no list of the
          // files it finished, so its rerun copies them again.
          return InterruptibleTransfer{transfer_text(label, options.source, options.destination),
                                       cp_resume_advice(options.recursive, options.checkpoint)};
        } else if constexpr (std::is_same_v<Args, cli::SyncArgs>) {
          // A rerun transfers only what still differs.
          return InterruptibleTransfer{transfer_text(label, options.source, options.destination),
                                       ResumeAdvice::RunAgain};
        } else if constexpr (std::is_same_v<Args, cli::MvArgs>) {
          return InterruptibleTransfer{transfer_text(label, options.source, options.destination),
                                       ResumeAdvice::None};
        } else if constexpr (std::is_same_v<Args, cli::PutArgs>) {
          return InterruptibleTransfer{std::string(label) + " " + options.path.value_or(""), ResumeAdvice::None};
        } else if constexpr (std::is_same_v<Args, cli::CatArgs>) {
          // Streamed to standard output: nothing to remove or resume.
          return InterruptibleTransfer{std::string(label) + " " + target_text(options), ResumeAdvice::NothingLeft};
        }
        return std::nullopt;
      },
      command);
}

}  // namespace zib::jovzib::handler
