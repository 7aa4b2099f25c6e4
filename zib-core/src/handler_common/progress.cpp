/*
 * Shows progress from a background thread while the working threads only update counters and
 * texts. Each update also raises changes_, which the drawer compares at its own pace to decide
 * whether to render a new snapshot. text_mutex_ guards the texts, draw_mutex_ the output and
 * stop_mutex_ the stop flag. A log line takes the list mutex and then the bar's draw_mutex_, an
 * order other code must keep to avoid a deadlock. Whichever finishing call comes first ends the
 * bar; later ones do nothing.
 */
#include "handler_common/progress.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

#include "handler_common/progress_decision.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/display_width.hpp"

namespace zib::handler_common {

namespace {

// Loops because write may accept only part of the text. An interrupted call is retried; another
// failure drops the rest, since progress output must not stop the work.
void write_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The bars drawn on a terminal now, the last started last. A log line goes
// above the last one; the mutex is held while it does, so a bar ends (and
// leaves this list) only between log lines.
std::mutex& terminal_bars_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<ProgressBar*>& terminal_bars() {
  static std::vector<ProgressBar*> bars;
  return bars;
}

// The list holds raw pointers, so a bar must be removed before it is destroyed; end() does that,
// and the destructor reaches it through abandon().
void add_terminal_bar(ProgressBar* bar) {
  std::lock_guard lock(terminal_bars_mutex());
  terminal_bars().push_back(bar);
}

void remove_terminal_bar(ProgressBar* bar) {
  std::lock_guard lock(terminal_bars_mutex());
  auto& bars = terminal_bars();
  bars.erase(std::remove(bars.begin(), bars.end(), bar), bars.end());
}

// Asked anew for each drawing, so a resized window is picked up; 80 stands in when the size is
// unknown.
std::size_t stderr_columns() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

ProgressTarget stderr_progress_target(bool no_color) {
  const std::optional<std::string> no_color_env = platform::env::get("NO_COLOR");
  // An empty NO_COLOR counts as unset and leaves colour on.
  const bool color = !no_color && !(no_color_env && !no_color_env->empty());
  const bool terminal = stderr_is_terminal();
  // The last field turns on plain lines exactly when stderr is no terminal, so this target draws
  // either way.
  return ProgressTarget{write_stderr, stderr_columns, terminal, color, !terminal};
}

// A redraw interval of zero or less becomes 200 ms, as the drawer would otherwise loop without
// pausing.
ProgressBar::ProgressBar(ProgressOptions options, ProgressTarget target)
    : style_(std::move(options.style)),
      target_(std::move(target)),
      spinner_(options.spinner),
      interval_(options.redraw_interval.count() > 0 ? options.redraw_interval
                                                    : std::chrono::milliseconds(200)),
      started_(std::chrono::steady_clock::now()),
      length_(options.length),
      bytes_total_(options.bytes_total),
      prefix_(std::move(options.prefix)),
      message_(std::move(options.message)) {
  if (draws_on_terminal()) add_terminal_bar(this);
  // Started last, because run() reads the other members at once.
  if (draws()) drawer_ = std::thread([this] { run(); });
}

bool ProgressBar::draws() const {
  return target_.write && (target_.is_terminal || target_.plain_lines);
}

bool ProgressBar::draws_on_terminal() const { return target_.write && target_.is_terminal; }

ProgressBar::~ProgressBar() { abandon(); }

void ProgressBar::inc(std::uint64_t delta) {
  position_.fetch_add(delta, std::memory_order_relaxed);
  changes_.fetch_add(1, std::memory_order_relaxed);
}

void ProgressBar::add_bytes(std::uint64_t bytes) {
  bytes_done_.fetch_add(bytes, std::memory_order_relaxed);
  changes_.fetch_add(1, std::memory_order_relaxed);
}

void ProgressBar::set_position(std::uint64_t position) {
  position_.store(position, std::memory_order_relaxed);
  // Counts the call, not a difference in value: setting the same position again still causes a
  // terminal redraw.
  changes_.fetch_add(1, std::memory_order_relaxed);
}

void ProgressBar::set_message(std::string message) {
  {
    std::lock_guard lock(text_mutex_);
    message_ = std::move(message);
  }
  changes_.fetch_add(1, std::memory_order_relaxed);
}

void ProgressBar::set_prefix(std::string prefix) {
  {
    std::lock_guard lock(text_mutex_);
    prefix_ = std::move(prefix);
  }
  changes_.fetch_add(1, std::memory_order_relaxed);
}

std::string ProgressBar::message() const {
  std::lock_guard lock(text_mutex_);
  return message_;
}

std::string ProgressBar::prefix() const {
  std::lock_guard lock(text_mutex_);
  return prefix_;
}

// The texts are copied together under their lock, but the counters are read one by one, so a
// snapshot may mix values from slightly different moments.
ProgressSnapshot ProgressBar::snapshot() const {
  ProgressSnapshot snap;
  {
    std::lock_guard lock(text_mutex_);
    snap.prefix = prefix_;
    snap.message = message_;
  }
  snap.position = position_.load(std::memory_order_relaxed);
  snap.length = length_.load(std::memory_order_relaxed);
  snap.bytes_done = bytes_done_.load(std::memory_order_relaxed);
  snap.bytes_total = bytes_total_;
  snap.elapsed = std::chrono::steady_clock::now() - started_;
  snap.spinner_frame = frame_.load(std::memory_order_relaxed);
  return snap;
}

std::string ProgressBar::render_line(std::size_t width, bool color) const {
  return render_progress_line(style_, snapshot(), width, color);
}

void ProgressBar::draw(bool final_line) {
  std::lock_guard lock(draw_mutex_);
  // Read before rendering: a change that arrives meanwhile leaves the counts unequal and is drawn
  // later rather than lost.
  drawn_changes_ = changes_.load(std::memory_order_relaxed);
  if (target_.is_terminal) {
    draw_terminal_line(final_line);
  } else {
    write_plain_line();
  }
}

// The line must bring its own newline. None is added here, and on a terminal the redraw's carriage
// return would otherwise overwrite the text.
void ProgressBar::write_above(std::string_view line) {
  if (!draws()) return;
  std::lock_guard lock(draw_mutex_);
  if (!target_.is_terminal) {
    target_.write(line);
    return;
  }
  // Clears the bar's row first, so that no remains of a longer bar follow the log text.
  target_.write("\r\x1b[K" + std::string(line));
  drawn_changes_ = changes_.load(std::memory_order_relaxed);
  draw_terminal_line(false);
}

void ProgressBar::draw_terminal_line(bool final_line) {
  // Needs draw_mutex_ held. A width of 80 renders 79 columns; a width of 1 stays 1, because 0
  // means uncut, as the plain lines use it.
  const std::size_t width = target_.width ? target_.width() : 0;
  // One column is kept free so the cursor never wraps the line.
  std::string line = render_line(width > 1 ? width - 1 : width, target_.color);
  target_.write("\r" + line + "\x1b[K" + (final_line ? "\n" : ""));
}

// A log keeps every line it gets, so a line equal to the last one is left
// out and the line is never cut to a width.
void ProgressBar::write_plain_line() {
  std::string line = render_line(0, false);
  if (line == last_plain_line_) return;
  target_.write(line + "\n");
  last_plain_line_ = std::move(line);
}

void ProgressBar::run() {
  // A log gets no spinner turns, only changes, and those at a slower pace.
  const bool turns = spinner_ && target_.is_terminal;
  const std::chrono::milliseconds pace =
      target_.is_terminal ? interval_ : std::max(interval_, kPlainLineInterval);
  // A value the counter does not start at, so the first pass draws even before a change.
  std::uint64_t drawn_changes = UINT64_MAX;
  std::unique_lock lock(stop_mutex_);
  while (!stopping_) {
    const std::uint64_t changes = changes_.load(std::memory_order_relaxed);
    if (turns || changes != drawn_changes) {
      // Released while drawing, so that end() can set the stop flag without waiting for slow
      // output.
      lock.unlock();
      draw(false);
      lock.lock();
      drawn_changes = changes;
      if (turns) frame_.fetch_add(1, std::memory_order_relaxed);
    }
    // The predicate is checked before waiting, so a stop set during the drawing is seen at once,
    // and a stop during the wait cuts it short.
    stop_signal_.wait_for(lock, pace, [this] { return stopping_; });
  }
}

void ProgressBar::end(Ending ending) {
  // Comes first, and waits for a log line in progress, so write_log_line cannot pick a bar that is
  // going away.
  if (draws_on_terminal()) remove_terminal_bar(this);
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  // Joined before the last drawing; otherwise the drawer could repaint a line already kept or
  // cleared.
  if (drawer_.joinable()) drawer_.join();
  if (!draws()) return;
  if (ending == Ending::Clear && target_.is_terminal) {
    std::lock_guard lock(draw_mutex_);
    // The state reached is drawn before the line goes, so that the bar's
    // last drawing shows every item it counted.
    if (drawn_changes_ != changes_.load(std::memory_order_relaxed)) draw_terminal_line(false);
    target_.write("\r\x1b[K");
  } else {
    // A log cannot take a line back; it gets the final state instead.
    draw(true);
  }
}

void ProgressBar::finish() {
  // exchange lets one caller through, so the destructor's abandon() after an explicit finish draws
  // nothing more.
  if (finished_.exchange(true)) return;
  // These stores skip changes_, which is fine because a kept ending draws unconditionally.
  position_.store(length_.load());
  bytes_done_.store(bytes_total_);
  end(Ending::Keep);
}

void ProgressBar::finish_with_message(std::string message) {
  if (finished_.exchange(true)) return;
  {
    std::lock_guard lock(text_mutex_);
    message_ = std::move(message);
  }
  end(Ending::Keep);
}

void ProgressBar::finish_and_clear() {
  if (finished_.exchange(true)) return;
  end(Ending::Clear);
}

void ProgressBar::abandon() {
  if (finished_.exchange(true)) return;
  end(Ending::Keep);
}

// Hidden progress is a null handle, and the progress_ helpers below accept one, so callers need no
// test of their own.
ProgressHandle start_progress(bool shown, ProgressOptions options, ProgressTarget target) {
  if (!shown) return nullptr;
  return std::make_shared<ProgressBar>(std::move(options), std::move(target));
}

void progress_inc(const ProgressHandle& handle, std::uint64_t delta) {
  if (handle) handle->inc(delta);
}

void progress_add_bytes(const ProgressHandle& handle, std::uint64_t bytes) {
  if (handle) handle->add_bytes(bytes);
}

void progress_set_position(const ProgressHandle& handle, std::uint64_t position) {
  if (handle) handle->set_position(position);
}

void progress_set_message(const ProgressHandle& handle, std::string message) {
  if (handle) handle->set_message(std::move(message));
}

void progress_finish(const ProgressHandle& handle) {
  if (handle) handle->finish();
}

void progress_finish_and_clear(const ProgressHandle& handle) {
  if (handle) handle->finish_and_clear();
}

void progress_finish_with_message(const ProgressHandle& handle, std::string message) {
  if (handle) handle->finish_with_message(std::move(message));
}

void progress_abandon(const ProgressHandle& handle) {
  if (handle) handle->abandon();
}

void write_log_line(std::string_view line) {
  // Held through the write, which keeps the chosen bar alive and log lines whole.
  std::lock_guard lock(terminal_bars_mutex());
  const auto& bars = terminal_bars();
  if (bars.empty()) {
    write_stderr(line);
  } else {
    bars.back()->write_above(line);
  }
}

// Keeps the end of a name, where paths differ most. With one-column characters and a width of 10,
// "reports/2024.csv" becomes "…/2024.csv": nine columns of tail and one for the ellipsis.
std::string shorten_for_display(std::string_view name, std::size_t max_width) {
  // Each escape stays one unit, so a cut never splits it.
  const std::vector<std::string> units = escaped_display_units(name);
  std::size_t total = 0;
  for (const std::string& unit : units) total += platform::display_width(unit);
  if (total <= max_width) {
    std::string whole;
    for (const std::string& unit : units) whole += unit;
    return whole;
  }
  const std::string ellipsis = "…";
  // The test keeps the unsigned subtraction from wrapping at width 0.
  const std::size_t budget = max_width > 0 ? max_width - 1 : 0;
  std::size_t used = 0;
  std::size_t first = units.size();
  while (first > 0) {
    const std::size_t w = platform::display_width(units[first - 1]);
    // Stops at the first unit that does not fit instead of skipping it, so the tail stays one
    // unbroken piece.
    if (used + w > budget) break;
    used += w;
    --first;
  }
  std::string tail = ellipsis;
  for (std::size_t i = first; i < units.size(); ++i) tail += units[i];
  return tail;
}

}  // namespace zib::handler_common
