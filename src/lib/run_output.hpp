#pragma once

// What became of the results a run wrote on standard output. A write that
// failed (a full disk, a closed descriptor) is an I/O error; a reader that
// went away early (`... | head -c1`) is not a failure: the run ends quietly.

#include <iosfwd>
#include <optional>

#include "agent/error.hpp"

namespace zib::uni {

enum class OutputState { Written, ReaderGone, Failed };

struct OutputSettlement {
  OutputState state = OutputState::Written;
  std::optional<agent::CliError> error;  // with Failed only
};

// Flushes `out` and judges it. For the process's standard output the
// failure is told apart by the descriptor: a pipe or socket whose reader is
// gone (or a write that failed with EPIPE) is ReaderGone.
OutputSettlement settle_output(std::ostream& out);

// For output printed outside any command set (the version line): the exit
// code when the output was written, 0 when the reader went away, else the
// error's exit code after its text on `err`.
int settle_plain_output(std::ostream& out, std::ostream& err, int exit_code);

// Standard output's descriptor is a pipe or socket with no reader left.
bool standard_output_reader_gone();

// Keeps SIGPIPE from ending the process: a closed reader then shows as a
// failed write (EPIPE) that settle_output recognises.
void ignore_broken_pipe_signal();

}  // namespace zib::uni
