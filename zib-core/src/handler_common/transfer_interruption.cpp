#include "handler_common/transfer_interruption.hpp"

#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "platform/concurrency/shutdown_signal.hpp"

namespace zib::handler_common {

namespace {

constexpr std::chrono::milliseconds kWatchInterval{200};

std::string_view advice_text(ResumeAdvice advice) {
  switch (advice) {
    case ResumeAdvice::RunAgain:
      return "what finished is kept; run the same command again to resume";
    case ResumeAdvice::AddCheckpoint:
      return "its temporary files were removed; add --checkpoint to a rerun so that a large transfer can resume "
             "after an interruption";
    case ResumeAdvice::None:
      return "its temporary files were removed";
    case ResumeAdvice::NothingLeft:
      return "";
    case ResumeAdvice::BatchStartsOver:
      return "its temporary files were removed; the same command run again copies every file again: add "
             "--no-clobber to skip the files already copied, or use sync to copy only what differs";
    case ResumeAdvice::BatchStartsOverKeepingParts:
      return "the same command run again copies every file again (add --no-clobber to skip the files already "
             "copied, or use sync to copy only what differs); a large file's finished parts are kept and reused";
  }
  return "";
}

// Ends the process at once on a second signal (the user insists; what is
// left is for the next run to clean up), until `done`.
void watch_for_repeat(const std::atomic<bool>& done) {
  while (!done.load()) {
    if (platform::wait_for_repeated_shutdown(kWatchInterval)) std::_Exit(kInterruptedExitCode);
  }
}

// "Interrupted: {what} stopped; ..." with the advice ("Interrupted: {what}
// stopped" when there is none), one line without its line feed.
std::string interruption_line(std::string_view what, ResumeAdvice advice) {
  std::string line = "Interrupted: " + std::string(what) + " stopped";
  if (const std::string_view text = advice_text(advice); !text.empty()) line.append("; ").append(text);
  return line;
}

}  // namespace

TransferInterruption::TransferInterruption() : done_(std::make_shared<std::atomic<bool>>(false)) {
  installed_ = static_cast<bool>(platform::install_shutdown_handlers());
  if (!installed_) return;
  try {
    std::thread([done = done_] { watch_for_repeat(*done); }).detach();
  } catch (const std::system_error&) {
    // Without the watcher a second signal waits for the wind-down.
  }
}

TransferInterruption::~TransferInterruption() { done_->store(true); }

bool TransferInterruption::interrupted() const { return installed_ && platform::shutdown_requested(); }

platform::Expected<int, agent::CliError> TransferInterruption::conclude(
    platform::Expected<int, agent::CliError> outcome, std::string_view what, ResumeAdvice advice,
    std::ostream& errors) const {
  if ((outcome && *outcome == 0) || !interrupted()) return outcome;
  errors << interruption_line(what, advice) << '\n' << std::flush;
  return kInterruptedExitCode;
}


}  // namespace zib::handler_common
