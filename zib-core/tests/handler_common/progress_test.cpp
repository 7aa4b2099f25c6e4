/*
 * Checks progress output in two layers. The render cases are pure: a style, a snapshot and a width
 * go in, and one line comes out. The bar cases run live handles whose redraws happen in the
 * background while test threads count, and they collect the output in a mutex-protected buffer.
 * Log lines share the terminal with a drawn bar, so their order around redraws is checked as well.
 * Each live bar is finished before its final output is examined.
 */
#include "handler_common/progress.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/text/display_width.hpp"

namespace zib::handler_common {
namespace {

using namespace std::chrono_literals;

// The second string gives the bar's characters in order: filled, head and empty.
const ProgressStyle kTransfer{"{msg} [{bar:30.cyan/blue}] {pos}/{len} ({per_sec}, ETA {eta})",
                              "=> "};

// The fixed 2 s of elapsed time make rates and remaining times exact: position 10 gives 5.0/s.
ProgressSnapshot snapshot(std::string message, std::uint64_t position, std::uint64_t length) {
  ProgressSnapshot snap;
  snap.message = std::move(message);
  snap.position = position;
  snap.length = length;
  snap.elapsed = 2s;
  return snap;
}

// Half of 30 cells is 15 filled ones, then the head and 14 empty ones. An empty or a full bar
// shows no head. At position 0 there is no rate to divide by, so the ETA is 0s.
TEST(ProgressRender, FillsTheBarByPosition) {
  EXPECT_EQ(render_progress_line(kTransfer, snapshot("jov-kelmor cp", 10, 20), 0, false),
            "jov-kelmor cp [===============>              ] 10/20 (5.0/s, ETA 2s)");
  EXPECT_EQ(render_progress_line(kTransfer, snapshot("up", 0, 20), 0, false),
            "up [                              ] 0/20 (0.0/s, ETA 0s)");
  EXPECT_EQ(render_progress_line(kTransfer, snapshot("up", 20, 20), 0, false),
            "up [==============================] 20/20 (10.0/s, ETA 0s)");
}

// Width is counted in terminal columns, where each of these CJK characters takes two. A width of 0
// means no limit. The message gives way first, and the rest of the line is cut only when even the
// ellipsis does not fit.
TEST(ProgressRender, ShortensTheMessageWithoutSplittingWideCharacters) {
  const ProgressStyle style{"{prefix} {msg}", "=> "};
  ProgressSnapshot snap;
  snap.prefix = "jov-kelmor ls";
  snap.message = "照片/二〇二四/a.jpg";
  const std::string full = render_progress_line(style, snap, 0, false);
  // The prefix and its space take 14 columns. The message takes 19: six wide characters make 12,
  // and the two slashes and "a.jpg" add 7.
  EXPECT_EQ(platform::display_width(full), 14u + 19u);
  struct Case {
    std::size_t width;
    std::string line;
  };
  // At 18 columns, 14 go to the prefix, 2 to one character and 1 to the ellipsis. A second wide
  // character would need column 19, so one column stays unused.
  const std::vector<Case> cases = {
      {26, "jov-kelmor ls 照片/二〇二…"},
      {19, "jov-kelmor ls 照片…"},
      {18, "jov-kelmor ls 照…"},  // the next wide character would cross the edge
      {15, "jov-kelmor ls …"},
      {5, "jov-k"},               // nothing left to give way: cut
  };
  for (const Case& c : cases) {
    const std::string line = render_progress_line(style, snap, c.width, true);
    EXPECT_EQ(line, c.line) << c.width;
    EXPECT_LE(platform::display_width(line), c.width);
  }
}

TEST(ProgressRender, ANarrowTerminalShortensTheBarNeverTheFigures) {
  const ProgressStyle bytes{"{msg} [{bar:30.cyan/blue}] {bytes}/{total_bytes} ({bytes_per_sec}, ETA {eta})", "=> "};
  // 5 MiB in 2 s is 2.50 MiB/s, and the 15 MiB left take 6 s at that rate.
  const ProgressSnapshot snap = snapshot("jov-kelmor cp upload", 5 * 1024 * 1024, 20 * 1024 * 1024);
  const std::string figures = "5.00 MiB/20.00 MiB (2.50 MiB/s, ETA 6s)";
  const std::string full = render_progress_line(bytes, snap, 0, false);
  ASSERT_NE(full.find(figures), std::string::npos) << full;
  // Message, brackets and figures need 63 columns, so these widths leave at most 16, 7 and 1 for
  // the bar. Message and figures must survive unchanged in each case.
  for (const std::size_t width : {79u, 70u, 64u}) {
    const std::string line = render_progress_line(bytes, snap, width, false);
    EXPECT_LE(platform::display_width(line), width) << line;
    EXPECT_NE(line.find(figures), std::string::npos) << line;
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(line.rfind("jov-kelmor cp upload [", 0), 0u) << line;
  }
  // Without room for the bar, the message gives way next.
  const std::string tight = render_progress_line(bytes, snap, 50, false);
  // The figures take 39 columns and " [] " takes 4, which leaves 7 of the 50 for the message: six
  // characters and the ellipsis.
  EXPECT_EQ(tight, "jov-ke… [] " + figures);
}

TEST(ProgressRender, ColoursOnlyAWholeLineAndEscapesControls) {
  ProgressSnapshot snap = snapshot("a\nb", 1, 2);
  // The newline in the message is written as a visible backslash and n, since a real one would
  // break the single-line redraw. Filled cells and head share one colour, and the empty cells get
  // the other.
  const std::string colored = render_progress_line({"{msg} {bar:4.cyan/blue}", "=>-"}, snap, 0, true);
  EXPECT_EQ(colored, "a\\nb \x1b[36m==>\x1b[0m\x1b[34m-\x1b[0m");
  // The escaped message and its space already fill 5 columns, so the bar shrinks to nothing and
  // leaves no colour sequences behind.
  EXPECT_EQ(render_progress_line({"{msg} {bar:4.cyan/blue}", "=>-"}, snap, 5, true), "a\\nb ");
  // An unknown placeholder stays in the line as written instead of vanishing or failing.
  EXPECT_EQ(render_progress_line({"{spinner} {unknown} {elapsed}", ""}, snap, 0, false),
            "⠋ {unknown} 2s");
}

// A bar that counts items but knows their sizes fills, and estimates the
// time left, by the bytes settled: three 100 MiB files one of which is done
// after a minute leave two minutes, however few files that is.
TEST(ProgressRender, ABarCountingItemsOfKnownSizesGoesByTheirBytes) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const ProgressStyle files{"[{bar:10}] {pos}/{len} files (ETA {eta})", "=> "};
  struct Case {
    const char* name;
    std::uint64_t position, length, bytes_done, bytes_total;
    std::chrono::seconds elapsed;
    const char* line;
  };
  // Filled cells are rounded down and a head follows while the bar is partly full: 100 of 300 MiB
  // over 10 cells is 3.3, so 3 cells and a head. In the second case 1 MiB took 10 s, so the 200
  // MiB left need 2000 s, or 33m 20s. When position reaches length the bar is full even if bytes
  // are missing, so a failed file does not leave it hanging. A byte total of 0 means the sizes are
  // unknown, and the item counts are used instead.
  const std::vector<Case> cases = {
      {"one of three equal files after a minute", 1, 3, 100 * kMiB, 300 * kMiB, 60s,
       "[===>      ] 1/3 files (ETA 2m 00s)"},
      {"a small file done, the large ones left", 1, 3, 1 * kMiB, 201 * kMiB, 10s,
       "[>         ] 1/3 files (ETA 33m 20s)"},
      {"the large file done, two small ones left", 1, 3, 200 * kMiB, 202 * kMiB, 100s,
       "[=========>] 1/3 files (ETA 1s)"},
      {"nothing settled yet", 0, 3, 0, 300 * kMiB, 30s, "[          ] 0/3 files (ETA 0s)"},
      {"every byte settled", 3, 3, 300 * kMiB, 300 * kMiB, 180s, "[==========] 3/3 files (ETA 0s)"},
      {"every file counted, a failed one's bytes unsettled", 3, 3, 200 * kMiB, 300 * kMiB, 180s,
       "[==========] 3/3 files (ETA 0s)"},
      {"sizes unknown: by the items", 1, 4, 0, 0, 60s, "[==>       ] 1/4 files (ETA 3m 00s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressSnapshot snap;
    snap.position = c.position;
    snap.length = c.length;
    snap.bytes_done = c.bytes_done;
    snap.bytes_total = c.bytes_total;
    snap.elapsed = c.elapsed;
    EXPECT_EQ(render_progress_line(files, snap, 0, false), c.line);
  }
}

// From a minute up, two units are shown and the smaller is padded to two digits: 184 s is 3
// minutes and 4 seconds. With hours, the seconds are no longer shown.
TEST(ProgressRender, Durations) {
  EXPECT_EQ(format_progress_duration(0s), "0s");
  EXPECT_EQ(format_progress_duration(184s), "3m 04s");
  EXPECT_EQ(format_progress_duration(7620s), "2h 07m");
}

// The end of the name is kept and the ellipsis counts as one column, so 61 letters become the
// ellipsis plus the last 59.
TEST(ProgressDisplayName, ShortensFromTheLeftByColumns) {
  EXPECT_EQ(shorten_for_display(std::string(60, 'a'), 60), std::string(60, 'a'));
  EXPECT_EQ(shorten_for_display(std::string(61, 'a'), 60), "…" + std::string(59, 'a'));
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "字";
  std::string tail;
  for (int i = 0; i < 29; ++i) tail += "字";
  // 40 wide characters need 80 columns. The ellipsis and 29 of them take 59; a 30th would make 61,
  // so the result stays one column short of the limit.
  EXPECT_EQ(shorten_for_display(wide, 60), "…" + tail);
  // Control characters are escaped, so a file name cannot move the cursor or break the line.
  EXPECT_EQ(shorten_for_display("a\nb\tc\x01", 60), "a\\nb\\tc\\u{1}");
}

// Waits for output from the redraw thread by polling instead of sleeping for a fixed time. The
// condition is tested before the deadline, so a passing check returns at once, and the 20 s only
// bound a failing run.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Collects what a bar writes. The target's writer holds a pointer to this object, so it has to
// outlive the bar; the tests declare it first, which makes it the last to be destroyed. Writes can
// arrive on another thread while a test reads, hence the lock on both sides.
struct CapturedTarget {
  std::mutex mutex;
  std::string written;

  ProgressTarget target(bool terminal, bool plain_lines = false) {
    return ProgressTarget{[this](std::string_view text) {
                            std::lock_guard lock(mutex);
                            written.append(text);
                          },
                          [] { return std::size_t{61}; }, terminal, false, plain_lines};
  }
  // Returns a copy taken under the lock, so the caller can search it while more output arrives.
  std::string text() {
    std::lock_guard lock(mutex);
    return written;
  }
};

TEST(ProgressBar, CountsFromManyThreadsAndDrawsOnlyOnATerminal) {
  CapturedTarget captured;
  ProgressOptions options;
  options.style = kTransfer;
  options.length = 4000;
  options.message = "jov-kelmor cp";
  options.redraw_interval = 20ms;
  // Four workers add 1000 each, matching the length of 4000. A lost update would show in the
  // position and in the last line drawn.
  ProgressHandle bar = start_progress(true, options, captured.target(true));
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&bar] {
      for (int i = 0; i < 1000; ++i) progress_inc(bar, 1);
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(bar->position(), 4000u);
  // Finishing leaves the last state on the screen and ends its line, unlike finishing and
  // clearing.
  progress_finish(bar);
  const std::string text = captured.text();
  EXPECT_TRUE(text.ends_with("\n")) << text;
  EXPECT_NE(text.find("4000/4000"), std::string::npos) << text;

  CapturedTarget silent;
  // Neither a terminal nor a plain-line target: counting goes on as usual, but nothing at all is
  // written.
  ProgressHandle quiet = start_progress(true, options, silent.target(false));
  progress_inc(quiet, 5);
  progress_finish_and_clear(quiet);
  EXPECT_EQ(quiet->position(), 5u);
  EXPECT_EQ(silent.text(), "");
}

TEST(ProgressBar, SpinnerRedrawsOnItsTimerAndFinishesWithAMessage) {
  CapturedTarget captured;
  ProgressOptions options;
  options.style = {"{prefix} {spinner} scanning {msg} ({elapsed})", ""};
  options.prefix = "jov-kelmor rm";
  options.message = "kelmor://a/b";
  options.spinner = true;
  options.redraw_interval = 10ms;
  ProgressHandle spinner = start_progress(true, options, captured.target(true));
  // The second spinner frame can come only from the timer, because nothing in the test advances
  // the spinner.
  EXPECT_TRUE(eventually([&] { return captured.text().find("⠙") != std::string::npos; })) << captured.text();
  // The final message replaces {msg} in the template, so the words around it stay.
  progress_finish_with_message(spinner, "3 file(s) discovered");
  EXPECT_NE(captured.text().find("scanning 3 file(s) discovered"), std::string::npos);
  EXPECT_TRUE(spinner->is_finished());
}

// A log (standard error on a pipe or a file) gets whole lines: no carriage
// return, no escape sequence, no spinner turns, and the last state at the end
// even of a bar that is cleared on a terminal.
TEST(ProgressBar, APlainLineTargetGetsWholeLinesWithoutRedraws) {
  struct Case {
    const char* name;
    bool spinner;
    const char* template_text;
    void (*finish)(const ProgressHandle&);
    const char* last_line_has;
  };
  // Finishing a kept bar moves it to its full length, hence 12/12 although only 7 were counted.
  // Clearing keeps the real position, 7/12.
  const Case cases[] = {
      {"bar kept", false, "{msg} [{bar:30.cyan/blue}] {pos}/{len}",
       [](const ProgressHandle& bar) { progress_finish(bar); }, "12/12"},
      {"bar cleared", false, "{msg} [{bar:30.cyan/blue}] {pos}/{len}",
       [](const ProgressHandle& bar) { progress_finish_and_clear(bar); }, "7/12"},
      {"spinner", true, "{prefix} {spinner} scanning {msg}",
       [](const ProgressHandle& bar) { progress_finish_with_message(bar, "3 file(s) discovered"); },
       "scanning 3 file(s) discovered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedTarget captured;
    ProgressOptions options;
    options.style = {c.template_text, "=> "};
    options.length = 12;
    options.prefix = "jov-zib cp";
    options.message = "jov-zib cp";
    options.spinner = c.spinner;
    options.redraw_interval = 10ms;
    ProgressHandle bar = start_progress(true, options, captured.target(false, true));
    // The first state is written at once.
    EXPECT_TRUE(eventually([&] { return !captured.text().empty(); }));
    progress_inc(bar, 7);
    c.finish(bar);
    const std::string text = captured.text();
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    ASSERT_TRUE(text.ends_with("\n")) << text;
    // The search starts before the final newline and finds the one ahead of it. If there is only
    // one line, npos + 1 wraps to 0 and the whole text is taken.
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_NE(last.find(c.last_line_has), std::string::npos) << text;
    // A spinner that does not change writes no turn of its own.
    if (c.spinner) { EXPECT_EQ(text.find("⠙"), std::string::npos) << text; }
  }
}

// A log line written while a bar is drawn on a terminal takes a line of its
// own: the bar's line is cleared, the log line written whole, the bar drawn
// again below it. Lines come from several threads while the bar redraws.
TEST(ProgressBar, ALogLineGoesAboveTheBarDrawnOnATerminal) {
  // The interleaving of writers and redraws differs from run to run, so the scenario is repeated,
  // with a 1 ms redraw interval to provoke collisions.
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    CapturedTarget captured;
    ProgressOptions options;
    options.style = kTransfer;
    options.length = 100;
    options.message = "jov-zib cp";
    options.redraw_interval = 1ms;
    ProgressHandle bar = start_progress(true, options, captured.target(true));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      writers.emplace_back([&bar, t] {
        for (int i = 0; i < 5; ++i) {
          progress_inc(bar, 1);
          // write_log_line gets no bar handle, so it has to find the drawn bar by itself. The
          // number t * 5 + i gives each of the 20 lines its own target.
          write_log_line("progress operation=upload-part target=zib://b/k#" + std::to_string(t * 5 + i) +
                         " status=done\n");
        }
      });
    }
    for (std::thread& writer : writers) writer.join();
    progress_finish_and_clear(bar);
    const std::string text = captured.text();
    std::size_t lines = 0;
    for (auto at = text.find("progress operation="); at != std::string::npos;
         at = text.find("progress operation=", at + 1)) {
      ++lines;
      // Makes sure four characters precede the match, since at - 4 would wrap below that. They are
      // the carriage return and the three-character erase sequence that clear the bar's line.
      ASSERT_GE(at, 4u) << text;
      EXPECT_EQ(text.substr(at - 4, 4), "\r\x1b[K") << text;
      const auto end = text.find('\n', at);
      ASSERT_NE(end, std::string::npos) << text;
      const std::string line = text.substr(at, end - at);
      EXPECT_TRUE(line.ends_with(" status=done")) << line;
      // The bar's opening bracket inside a log line would mean that the two outputs were mixed.
      EXPECT_EQ(line.find('['), std::string::npos) << line;
      // The bar comes back right after the line.
      EXPECT_EQ(text.substr(end + 1, 12), "\rjov-zib cp ") << text.substr(end + 1, 40);
    }
    // Four writers with five lines each; a smaller count means that a line was lost or torn.
    EXPECT_EQ(lines, 20u) << text;
  }
}

// Once no bar is drawn, a log line goes straight to standard error.
TEST(ProgressBar, ALogLineWithoutABarIsWrittenAsItIs) {
  CapturedTarget captured;
  ProgressOptions options;
  options.style = kTransfer;
  options.length = 2;
  ProgressHandle bar = start_progress(true, options, captured.target(true));
  // The handle still exists after this, but the bar is no longer drawn, and that decides where the
  // log line goes.
  progress_finish(bar);
  // Capturing starts only after the bar has finished, so the captured text must equal the log line
  // exactly.
  testing::internal::CaptureStderr();
  write_log_line("progress operation=upload-part target=zib://b/k#1 status=done\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "progress operation=upload-part target=zib://b/k#1 status=done\n");
  EXPECT_EQ(captured.text().find("progress operation="), std::string::npos) << captured.text();
}

// A bar cleared from the terminal first draws the state it reached, so that
// its last drawing shows every item it counted.
TEST(ProgressBar, ABarClearedFromATerminalDrawsItsLastStateFirst) {
  CapturedTarget captured;
  ProgressOptions options;
  options.style = kTransfer;
  options.length = 1;
  options.message = "jov-kelmor cp download";
  options.redraw_interval = 10s;  // no redraw of its own after the first
  ProgressHandle bar = start_progress(true, options, captured.target(true));
  // The first drawing has to show 0/1 before the count changes; otherwise it could already show
  // 1/1 and prove nothing about the finish.
  EXPECT_TRUE(eventually([&] { return captured.text().find("0/1") != std::string::npos; }));
  progress_inc(bar, 1);
  progress_finish_and_clear(bar);
  const std::string text = captured.text();
  // The output ends with the erase sequence, so nothing of the bar stays on the screen.
  EXPECT_TRUE(text.ends_with("\r\x1b[K")) << text;
  const auto last_drawn = text.rfind("jov-kelmor cp download [");
  ASSERT_NE(last_drawn, std::string::npos) << text;
  // The search starts at the last drawing, so 1/1 has to be in that one.
  EXPECT_NE(text.find("] 1/1 ", last_drawn), std::string::npos) << text;
}

// A disabled progress display is a null handle, and each helper has to accept it, so that callers
// can report progress without checking first.
TEST(ProgressBar, AbsentHandlesDoNothing) {
  ProgressHandle none = start_progress(false, {}, {});
  EXPECT_EQ(none, nullptr);
  progress_inc(none, 3);
  progress_set_message(none, "x");
  progress_finish(none);
  progress_finish_and_clear(none);
  progress_finish_with_message(none, "x");
  progress_abandon(none);
}

}  // namespace
}  // namespace zib::handler_common
