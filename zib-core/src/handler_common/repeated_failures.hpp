#pragma once

// The warnings of a batch whose items fail for one local reason (a
// destination that cannot be written, a full disk): the first failure of
// each such reason is told in full, the others are only counted and told
// once, at the end, as one line. Failures of other kinds are always told.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "agent/error.hpp"
#include "platform/io/io_error.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::handler_common {

class RepeatedFailures {
 public:
  // Whether the failure's own warning is to be written: yes, unless an
  // earlier failure had the same local reason.
  bool tell(const agent::CliError& error) {
    const std::string reason = local_reason(error);
    if (reason.empty()) return true;
    return repeats_[reason]++ == 0;
  }

  // "warn: {n} more item(s) failed for the same reason: {reason}", one line
  // for each reason that came back.
  std::vector<std::string> summary_lines() const {
    std::vector<std::string> lines;
    for (const auto& [reason, count] : repeats_) {
      if (count < 2) continue;
      lines.push_back("warn: " + std::to_string(count - 1) + " more item(s) failed for the same reason: " +
                      warning_text(reason));
    }
    return lines;
  }

 private:
  // The system's reason of a local I/O error (the text after its last
  // ": ", such as "Read-only file system"), or "" for any other error.
  static std::string local_reason(const agent::CliError& error) {
    const platform::IoError* io = error.io_error();
    if (io == nullptr) return "";
    const std::size_t colon = io->message.rfind(": ");
    return colon == std::string::npos ? io->message : io->message.substr(colon + 2);
  }

  std::map<std::string, std::uint64_t> repeats_;
};

}  // namespace zib::handler_common
