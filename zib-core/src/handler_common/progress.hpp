#pragma once

// Progress bars and spinners on standard error. A ProgressBar counts with
// atomics, so the tasks of a transfer advance it without waiting; its own
// thread redraws the line a few times a second on a terminal. On a log (a
// pipe or a file) it writes whole plain lines instead, at most once a second
// and only when something changed, and a last line when it ends. Command
// code holds a ProgressHandle, which may be empty: every helper below
// accepts an empty handle and then does nothing.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "handler_common/progress_render.hpp"

namespace zib::handler_common {

// Where a bar draws: on a terminal (`is_terminal`) one line redrawn in
// place; as plain lines (`plain_lines`) one finished line per update, with
// no carriage return, no escape sequence and no colour; with neither,
// nothing.
struct ProgressTarget {
  std::function<void(std::string_view)> write;
  std::function<std::size_t()> width;  // terminal columns; 0 when unknown
  bool is_terminal = false;
  bool color = false;
  bool plain_lines = false;
};

// Standard error of the process: a terminal test made now, its column
// count, colours unless `no_color` or NO_COLOR is set to a non-empty value;
// plain lines when it is not a terminal.
ProgressTarget stderr_progress_target(bool no_color);

// How often a plain-line target gets a line at most.
inline constexpr std::chrono::milliseconds kPlainLineInterval{1000};

struct ProgressOptions {
  ProgressStyle style{};
  std::uint64_t length = 0;
  // The bytes of the items a bar counts, when their sizes are known: the
  // bar then fills and estimates by bytes (add_bytes), see ProgressSnapshot.
  std::uint64_t bytes_total = 0;
  std::string prefix{};
  std::string message{};
  // A spinner turns and redraws every interval; a bar redraws at that pace
  // only when something changed.
  bool spinner = false;
  std::chrono::milliseconds redraw_interval{200};
};

class ProgressBar {
 public:
  ProgressBar(ProgressOptions options, ProgressTarget target);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void inc(std::uint64_t delta);
  // The bytes of settled items, for a bar with a `bytes_total`.
  void add_bytes(std::uint64_t bytes);
  void set_position(std::uint64_t position);
  void set_message(std::string message);
  void set_prefix(std::string prefix);

  // Ends the display: `finish` fills the bar and leaves the line; the
  // message form replaces the message first; `finish_and_clear` removes the
  // line; `abandon` leaves it where it stopped. Later calls do nothing.
  void finish();
  void finish_with_message(std::string message);
  void finish_and_clear();
  void abandon();

  std::uint64_t position() const { return position_.load(std::memory_order_relaxed); }
  std::uint64_t length() const { return length_.load(std::memory_order_relaxed); }
  std::string message() const;
  std::string prefix() const;
  bool is_finished() const { return finished_.load(); }

  // The line as it would be drawn now at `width` columns.
  std::string render_line(std::size_t width, bool color) const;

  // Writes `line` (whole lines, each ending in a line feed) where the bar
  // draws: on a terminal the bar's line is cleared first and the bar drawn
  // again below the text, so that the two never share a line.
  void write_above(std::string_view line);

 private:
  enum class Ending { Keep, Clear };
  bool draws() const;
  bool draws_on_terminal() const;
  void run();
  void draw(bool final_line);
  void draw_terminal_line(bool final_line);
  void write_plain_line();
  void end(Ending ending);
  ProgressSnapshot snapshot() const;

  ProgressStyle style_;
  ProgressTarget target_;
  bool spinner_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point started_;

  std::atomic<std::uint64_t> position_{0};
  std::atomic<std::uint64_t> length_{0};
  std::atomic<std::uint64_t> bytes_done_{0};
  std::uint64_t bytes_total_ = 0;
  std::atomic<std::uint64_t> changes_{0};
  std::atomic<bool> finished_{false};
  std::atomic<std::size_t> frame_{0};

  mutable std::mutex text_mutex_;
  std::string prefix_;
  std::string message_;

  std::mutex draw_mutex_;
  std::string last_plain_line_;  // guarded by draw_mutex_
  std::uint64_t drawn_changes_ = UINT64_MAX;  // guarded by draw_mutex_
  std::mutex stop_mutex_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;
  std::thread drawer_;
};

using ProgressHandle = std::shared_ptr<ProgressBar>;

// A started bar or spinner; none when `shown` is false.
ProgressHandle start_progress(bool shown, ProgressOptions options, ProgressTarget target);

void progress_inc(const ProgressHandle& handle, std::uint64_t delta);
void progress_add_bytes(const ProgressHandle& handle, std::uint64_t bytes);
void progress_set_position(const ProgressHandle& handle, std::uint64_t position);
void progress_set_message(const ProgressHandle& handle, std::string message);
void progress_finish(const ProgressHandle& handle);
void progress_finish_and_clear(const ProgressHandle& handle);
void progress_finish_with_message(const ProgressHandle& handle, std::string message);
void progress_abandon(const ProgressHandle& handle);

// Writes a log line (whole lines, each ending in a line feed) on standard
// error. While a bar or spinner is drawn on the terminal, the line goes
// above it: the bar's line is cleared, the log line written, the bar drawn
// again (ProgressBar::write_above, of the bar started last). Any other time
// it is written as it is, in one write.
void write_log_line(std::string_view line);

// A name cut to `max_width` display columns from the left: control
// characters shown escaped, then, when too wide, "…" followed by the longest
// tail of whole characters that fits in the rest.
std::string shorten_for_display(std::string_view name, std::size_t max_width);

}  // namespace zib::handler_common
