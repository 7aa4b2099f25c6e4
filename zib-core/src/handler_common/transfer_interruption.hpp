#pragma once

// Ctrl-C (SIGINT) or SIGTERM during a transfer command of either set. While
// the guard lives, the first signal does not end the process: it cancels the
// exchanges in flight and keeps new ones from starting (the service clients
// watch the process's shutdown notification), so the command winds down
// along its ordinary failure paths, which remove its temporary files and
// abort an upload no checkpoint records. The command then ends with exit
// code 130 and one line on standard error. A second signal ends the process
// at once, with the same code.

#include <atomic>
#include <memory>
#include <ostream>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

inline constexpr int kInterruptedExitCode = 130;

// What a rerun can do about an interrupted transfer.
enum class ResumeAdvice {
  // A checkpoint (or the kept ranges of a download) lets a rerun continue.
  RunAgain,
  // Without --checkpoint an interrupted transfer starts over.
  AddCheckpoint,
  // Nothing to resume (standard input, local copies).
  None,
  // Nothing to resume and nothing left behind: the bytes went straight to
  // standard output (cat). The line says only what was stopped.
  NothingLeft,
  // A batch that keeps no record of its finished items: a rerun copies
  // every item again unless told to skip what is already there.
  BatchStartsOver,
  // The same with --checkpoint: a large file's finished parts are reused,
  // the finished items are still copied again.
  BatchStartsOverKeepingParts,
};

class TransferInterruption {
 public:
  // Installs the shutdown handlers (a failure leaves Ctrl-C ending the
  // process as before) and starts watching for a second signal.
  TransferInterruption();
  ~TransferInterruption();
  TransferInterruption(const TransferInterruption&) = delete;
  TransferInterruption& operator=(const TransferInterruption&) = delete;

  // Whether a shutdown signal has arrived.
  bool interrupted() const;

  // The command's outcome, unless the command was interrupted and did not
  // succeed: then the interruption line goes to `errors` and the outcome is
  // exit code 130 (the error the interruption caused is not shown).
  platform::Expected<int, agent::CliError> conclude(platform::Expected<int, agent::CliError> outcome,
                                                    std::string_view what, ResumeAdvice advice,
                                                    std::ostream& errors) const;

 private:
  bool installed_ = false;
  // Tells the watcher of a second signal to end; shared with it, since the
  // watcher is let go rather than waited for (it looks only a few times a
  // second).
  std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace zib::handler_common
