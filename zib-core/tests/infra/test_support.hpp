#pragma once

// What the infra tests share: temporary folders and file helpers (from
// testkit_temp_dir), the text of an error, and a reader racing a writer.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "infra/result.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::infra::test_support {

using testkit::mode_of;
using testkit::names_in;
using testkit::read_file_text;
using testkit::TempDir;
using testkit::write_file_text;

// The message an error carries: its text, else its I/O error's message.
inline std::string message_of(const CliError& error) {
  if (const auto* text = error.text()) return *text;
  if (const auto* io = error.io_error()) return io->message;
  return {};
}

// What a reader saw while another thread saved a file again and again.
struct ReadsDuringSaves {
  bool all_saves_succeeded = true;
  int reads = 0;
  int bad_reads = 0;
};

// Calls `save(round)` for rounds 0 to `rounds` - 1, stopping at the first one
// that fails, while another thread calls `read_is_whole()` until the saving
// ends; a read that returns false counts as a bad read.
inline ReadsDuringSaves read_during_saves(int rounds, const std::function<bool(int round)>& save,
                                          const std::function<bool()>& read_is_whole) {
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::atomic<int> bad_reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (!read_is_whole()) ++bad_reads;
      ++reads;
    }
  });
  ReadsDuringSaves result;
  for (int round = 0; round < rounds && result.all_saves_succeeded; ++round) {
    result.all_saves_succeeded = save(round);
  }
  done = true;
  reader.join();
  result.reads = reads.load();
  result.bad_reads = bad_reads.load();
  return result;
}

}  // namespace zib::infra::test_support
