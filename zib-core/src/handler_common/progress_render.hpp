#pragma once

// Turning the state of a progress bar or spinner into one terminal line by
// its template. Placeholders: {msg}, {wide_msg}, {prefix}, {pos}, {len},
// {bytes}, {total_bytes}, {per_sec}, {bytes_per_sec}, {eta}, {elapsed},
// {spinner} and {bar:W.fg/bg} (a bar W columns wide, filled part in colour
// fg, rest in bg). Anything else stands as written.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zib::handler_common {

struct ProgressStyle {
  std::string template_text;
  // Filled, head and empty characters of a bar, e.g. "=> " or "=>-".
  std::string progress_chars = "=> ";
};

struct ProgressSnapshot {
  std::string prefix;
  std::string message;
  std::uint64_t position = 0;
  std::uint64_t length = 0;
  // The bytes of the items a bar counts, when their sizes are known
  // (`bytes_total` above 0): the bar then fills, and {eta} estimates the
  // time left, by the bytes settled until every item is counted, while
  // {pos} and {len} still count items.
  std::uint64_t bytes_done = 0;
  std::uint64_t bytes_total = 0;
  std::chrono::nanoseconds elapsed{0};
  std::size_t spinner_frame = 0;
};

// The line for `snapshot` at `width` display columns (0: no limit). A line
// too wide first narrows its bar, then shortens its message (its start and
// "…"); the figures stay whole, and only a line that still
// does not fit is cut. Colours are used only when `color` is set and the
// line fits without cutting; a cut line is plain text. Control characters in the prefix and message are shown
// escaped ("\n", "\t", "\u{1b}"), so a line never breaks.
std::string render_progress_line(const ProgressStyle& style, const ProgressSnapshot& snapshot,
                                 std::size_t width, bool color);

// The text split into display units: control characters and bidirectional
// controls as escapes ("\\n", "\\t", "\\r", "\\u{1b}", "\\u{202e}"),
// ill-formed bytes as U+FFFD, every other character as itself.
std::vector<std::string> escaped_display_units(std::string_view text);

// "5s", "3m 04s", "2h 07m".
std::string format_progress_duration(std::chrono::seconds duration);

}  // namespace zib::handler_common
