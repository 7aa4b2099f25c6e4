/*
 * Expands a template and a snapshot into one line of text and makes it fit a number of columns. A
 * line is first rendered without colour and measured, since escape sequences would upset the
 * width; if too wide it is rendered again with a narrower bar, then with a shorter message, and at
 * last cut. Colour comes from a further render with the layout that was found to fit. Everything
 * is computed from the arguments, with no state kept between calls.
 */
#include "handler_common/progress_render.hpp"

#include <array>
#include <cstdio>
#include <optional>

#include "handler_common/human_size.hpp"
#include "platform/text/display_width.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

namespace {

constexpr std::array<std::string_view, 10> kSpinnerFrames = {"⠋", "⠙", "⠹", "⠸", "⠼",
                                                             "⠴", "⠦", "⠧", "⠇", "⠏"};

std::string escape_controls(std::string_view text) {
  std::string out;
  for (const std::string& unit : escaped_display_units(text)) out += unit;
  return out;
}

// An unknown or empty name gives an empty code, which render_bar takes to mean no colour and so no
// reset either.
std::string_view ansi_color(std::string_view name) {
  if (name == "black") return "\x1b[30m";
  if (name == "red") return "\x1b[31m";
  if (name == "green") return "\x1b[32m";
  if (name == "yellow") return "\x1b[33m";
  if (name == "blue") return "\x1b[34m";
  if (name == "magenta") return "\x1b[35m";
  if (name == "cyan") return "\x1b[36m";
  if (name == "white") return "\x1b[37m";
  return {};
}

// The characters of the progress_chars text: filled, head, empty.
std::array<std::string, 3> bar_chars(std::string_view chars) {
  // Slots that the text does not reach keep these defaults: "#" alone gives "#", ">" and " ".
  // Characters after the third are ignored.
  std::array<std::string, 3> out = {"=", ">", " "};
  std::size_t offset = 0;
  for (std::string& slot : out) {
    if (offset >= chars.size()) break;
    const std::size_t start = offset;
    // An ill-formed byte is taken as a character of its own, so the offset moves on whatever the
    // decoder did with it.
    if (!platform::decode_utf8_scalar(chars, offset)) offset = start + 1;
    slot = std::string(chars.substr(start, offset - start));
  }
  return out;
}

// The width a bar spec asks for ("30.cyan/blue": 30), 20 when it names none.
std::size_t bar_style_width(std::string_view spec) {
  std::size_t width = 20;
  // Without a dot, find gives npos and the whole spec is read as the number, so "30" works like
  // "30.cyan".
  const std::string_view number = spec.substr(0, spec.find('.'));
  if (!number.empty()) {
    std::size_t parsed = 0;
    bool ok = true;
    for (const char c : number) {
      // One non-digit rejects the whole number; what parsed holds after that is not used.
      if (c < '0' || c > '9') ok = false;
      parsed = parsed * 10 + static_cast<std::size_t>(c - '0');
    }
    // Zero and anything from 1000 up fall back to 20, which bounds the line a template can ask
    // for.
    if (ok && parsed > 0 && parsed < 1000) width = parsed;
  }
  return width;
}

// How one line is laid out: the bar's width when it must be narrower than
// its spec asks, so that the line fits the terminal.
struct LineLayout {
  // Empty leaves the width of the spec in force; 0 is a real width and makes the bar vanish.
  std::optional<std::size_t> bar_width;
};

// How far the work has gone: by the bytes of the items when their sizes
// are known, else by the count. Once every item is counted the work is
// done, whatever bytes a failed item left unsettled.
struct WorkDone {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
};

WorkDone work_done(const ProgressSnapshot& snapshot) {
  // With 3 of 3 items counted but 700 of 1000 bytes settled this gives 3 of 3, a full bar; at 2 of
  // 3 items it would give 700 of 1000. A length of 0 does not count as reached, so the bytes still
  // decide then.
  const bool counted = snapshot.length > 0 && snapshot.position >= snapshot.length;
  if (snapshot.bytes_total > 0 && !counted) return {snapshot.bytes_done, snapshot.bytes_total};
  return {snapshot.position, snapshot.length};
}

std::string render_bar(std::string_view spec, const ProgressStyle& style,
                       const ProgressSnapshot& snapshot, bool color, const LineLayout& layout) {
  // spec: "30.cyan/blue"
  const std::size_t width = layout.bar_width.value_or(bar_style_width(spec));
  std::string_view fg;
  std::string_view bg;
  const std::size_t dot = spec.find('.');
  if (dot != std::string_view::npos) {
    const std::string_view colors = spec.substr(dot + 1);
    const std::size_t slash = colors.find('/');
    fg = colors.substr(0, slash);
    if (slash != std::string_view::npos) bg = colors.substr(slash + 1);
  }
  const auto chars = bar_chars(style.progress_chars);
  const WorkDone work = work_done(snapshot);
  std::size_t filled = width;
  // At width 30 with 1 of 3 done, 10 cells are filled. Work at or past its total keeps the full
  // width set above, so the subtraction below cannot wrap when the position overshoots; a total of
  // 0 fills nothing. The floating-point product avoids the overflow that a 64-bit done times width
  // could meet.
  if (work.total > 0 && work.done < work.total) {
    filled = static_cast<std::size_t>(static_cast<long double>(work.done) * width / work.total);
  } else if (work.total == 0) {
    filled = 0;
  }
  std::string done;
  for (std::size_t i = 0; i < filled; ++i) done += chars[0];
  std::string rest;
  std::size_t rest_count = width - filled;
  // The head takes one of the unfilled cells, so the bar keeps its width: 10 filled, the head and
  // 19 empty make 30. A full bar has no room for a head, and a bar with nothing done shows none.
  if (rest_count > 0 && work.done > 0) {
    done += chars[1];
    --rest_count;
  }
  for (std::size_t i = 0; i < rest_count; ++i) rest += chars[2];
  if (!color) return done + rest;
  std::string out;
  const std::string_view fg_code = ansi_color(fg);
  const std::string_view bg_code = ansi_color(bg);
  // Each part is closed by its own reset, so its colour does not run into the other part or the
  // text after the bar. An empty part writes no codes at all.
  if (!done.empty()) out += std::string(fg_code) + done + (fg_code.empty() ? "" : "\x1b[0m");
  if (!rest.empty()) out += std::string(bg_code) + rest + (bg_code.empty() ? "" : "\x1b[0m");
  return out;
}

// The rate is the average since the start, taken from the position and not from bytes_done, so it
// is in items per second when the bar counts items.
double per_second(const ProgressSnapshot& snapshot) {
  const double seconds = std::chrono::duration<double>(snapshot.elapsed).count();
  if (seconds <= 0.0) return 0.0;
  return static_cast<double>(snapshot.position) / seconds;
}

// The time left at the pace so far, by the work done (work_done).
std::string eta_text(const ProgressSnapshot& snapshot) {
  const WorkDone work = work_done(snapshot);
  const double seconds = std::chrono::duration<double>(snapshot.elapsed).count();
  const double rate = seconds > 0.0 ? static_cast<double>(work.done) / seconds : 0.0;
  // Also guards the arithmetic below: no division by a zero rate, and no unsigned subtraction that
  // would wrap when done has passed the total. Both cases read "0s".
  if (rate <= 0.0 || work.done >= work.total) {
    return format_progress_duration(std::chrono::seconds(0));
  }
  // With 250 of 1000 done after 5 seconds the rate is 50 a second, and the remaining 750 give
  // "15s".
  const double remaining = static_cast<double>(work.total - work.done) / rate;
  // The cap shows as "99h 59m" and keeps the value within what the cast to an integer can hold
  // when the rate is tiny.
  const double capped = remaining > 359999.0 ? 359999.0 : remaining;
  return format_progress_duration(std::chrono::seconds(static_cast<long long>(capped)));
}

std::string render_placeholder(std::string_view key, std::string_view spec,
                               const ProgressStyle& style, const ProgressSnapshot& snapshot,
                               bool color, const LineLayout& layout, bool& known) {
  // The flag tells an empty value from an unknown key: an empty message replaces its placeholder
  // with nothing, while an unknown key leaves the text standing.
  known = true;
  if (key == "msg" || key == "wide_msg") return escape_controls(snapshot.message);
  if (key == "prefix") return escape_controls(snapshot.prefix);
  if (key == "pos") return std::to_string(snapshot.position);
  if (key == "len") return std::to_string(snapshot.length);
  // The size placeholders format position and length, not bytes_done and bytes_total, so they suit
  // a bar whose position itself counts bytes.
  if (key == "bytes") return human_size(snapshot.position, SizeUnitCeiling::PiB);
  if (key == "total_bytes") return human_size(snapshot.length, SizeUnitCeiling::PiB);
  if (key == "per_sec") {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.1f/s", per_second(snapshot));
    return buffer;
  }
  if (key == "bytes_per_sec") {
    return human_size(static_cast<std::uint64_t>(per_second(snapshot)), SizeUnitCeiling::PiB) +
           "/s";
  }
  if (key == "eta") return eta_text(snapshot);
  if (key == "elapsed") {
    return format_progress_duration(
        std::chrono::duration_cast<std::chrono::seconds>(snapshot.elapsed));
  }
  if (key == "spinner") {
    // The modulo lets the frame counter grow without being reset by whoever advances it.
    return std::string(kSpinnerFrames[snapshot.spinner_frame % kSpinnerFrames.size()]);
  }
  if (key == "bar") return render_bar(spec, style, snapshot, color, layout);
  known = false;
  return {};
}

std::string render(const ProgressStyle& style, const ProgressSnapshot& snapshot, bool color,
                   const LineLayout& layout = {}) {
  std::string out;
  const std::string_view text = style.template_text;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        const std::size_t colon = inner.find(':');
        const std::string_view key = inner.substr(0, colon);
        const std::string_view spec =
            colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1);
        bool known = false;
        std::string value = render_placeholder(key, spec, style, snapshot, color, layout, known);
        if (known) {
          // The value goes straight to the output and is not scanned again, so a message
          // containing "{pos}" is shown as it is.
          out += value;
          i = close + 1;
          continue;
        }
      }
    }
    // For an unknown key only the brace is copied, and scanning resumes right after it. In "{foo
    // {pos}}" the first brace fails to match, yet the inner {pos} is still replaced.
    out += text[i];
    ++i;
  }
  return out;
}

// The width of the template's bar at its spec; 0 without a bar.
std::size_t template_bar_width(std::string_view text) {
  // Only the first "{bar" is examined. "{bar}" gives 20 and "{bar:30.cyan/blue}" gives 30, but a
  // longer key such as "{bars}" gives 0, matching what render accepts as a bar.
  const std::size_t open = text.find("{bar");
  if (open == std::string_view::npos) return 0;
  const std::size_t close = text.find('}', open);
  if (close == std::string_view::npos) return 0;
  const std::string_view inner = text.substr(open + 1, close - open - 1);
  const std::size_t colon = inner.find(':');
  if (inner.substr(0, colon) != "bar") return 0;
  return bar_style_width(colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1));
}

// The message cut to `width` columns: its start kept, "…" after it.
std::string shortened_message(std::string_view message, std::size_t width) {
  // Returning here keeps the subtraction below from wrapping.
  if (width == 0) return {};
  const std::size_t room = width - 1;  // "…" takes one column
  std::string out;
  std::size_t used = 0;
  // Cutting between units keeps an escape such as "\n" whole. At width 6, "abcdefgh" becomes
  // "abcde…". The mark is added even when nothing was dropped, so call this only for a message
  // that must shrink.
  for (const std::string& unit : escaped_display_units(message)) {
    const std::size_t unit_width = platform::display_width(unit);
    if (used + unit_width > room) break;
    used += unit_width;
    out += unit;
  }
  return out + "\u2026";
}

}  // namespace

// Each unit is meant to be kept or dropped whole by callers that cut to a width. Escaping is
// stable: backslashes and U+FFFD pass through unchanged, so a message shortened from these units
// can be rendered, and thus escaped, a second time.
std::vector<std::string> escaped_display_units(std::string_view text) {
  std::vector<std::string> units;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    const std::optional<char32_t> scalar = platform::decode_utf8_scalar(text, offset);
    if (!scalar) {
      units.emplace_back("\xEF\xBF\xBD");
      // Only one byte is skipped, so each undecodable byte gets its own replacement mark and
      // decoding can pick up again at the next one.
      offset = start + 1;
      continue;
    }
    const char32_t c = *scalar;
    if (c == U'\t') {
      units.emplace_back("\\t");
    } else if (c == U'\n') {
      units.emplace_back("\\n");
    } else if (c == U'\r') {
      // Covers the remaining C0 controls, DEL and the C1 range, as well as the bidirectional
      // controls, which could reorder the rest of the line.
      units.emplace_back("\\r");
    } else if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || platform::is_bidi_control(c)) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
      units.emplace_back(buffer);
    } else {
      units.emplace_back(text.substr(start, offset - start));
    }
  }
  return units;
}

std::string format_progress_duration(std::chrono::seconds duration) {
  // Negative durations count as zero. From one hour on the seconds are dropped, not rounded: 7679
  // seconds give "2h 07m", and 125 give "2m 05s".
  const long long total = duration.count() < 0 ? 0 : duration.count();
  char buffer[48];
  if (total < 60) {
    std::snprintf(buffer, sizeof buffer, "%llds", total);
  } else if (total < 3600) {
    std::snprintf(buffer, sizeof buffer, "%lldm %02llds", total / 60, total % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lldh %02lldm", total / 3600, (total % 3600) / 60);
  }
  return buffer;
}

namespace {

// The longest leading run of whole characters of `utf8` whose display width
// is at most `width`; a wide character that would cross the edge is left out.
std::string cut_to_display_width(std::string_view utf8, std::size_t width) {
  std::string out;
  std::size_t used = 0;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const std::size_t start = offset;
    if (!platform::decode_utf8_scalar(utf8, offset)) offset = start + 1;
    const std::string_view piece = utf8.substr(start, offset - start);
    const std::size_t piece_width = platform::display_width(piece);
    // Stops at the first character that does not fit, even if a narrower one follows, so the
    // result is a true prefix.
    if (used + piece_width > width) break;
    used += piece_width;
    out.append(piece);
  }
  return out;
}

}  // namespace

std::string render_progress_line(const ProgressStyle& style, const ProgressSnapshot& snapshot,
                                 std::size_t width, bool color) {
  const std::string plain = render(style, snapshot, false);
  const std::size_t wanted = platform::display_width(plain);
  if (width == 0 || wanted <= width) return color ? render(style, snapshot, true) : plain;
  // Too wide: the bar gives up columns first, then the end of the message;
  // the figures (counts, sizes, rate, ETA) are never cut while anything
  // else can give way.
  LineLayout layout;
  const std::size_t bar = template_bar_width(style.template_text);
  // With 100 columns wanted, 80 available and a bar of 30, the excess of 20 leaves a bar of 10. A
  // bar of 15 goes to 0 instead of wrapping, and the message has to give up the 5 columns still
  // over.
  const std::size_t excess = wanted - width;
  layout.bar_width = bar > excess ? bar - excess : 0;
  const std::string narrow = render(style, snapshot, false, layout);
  const std::size_t narrow_width = platform::display_width(narrow);
  if (narrow_width <= width) return color ? render(style, snapshot, true, layout) : narrow;
  ProgressSnapshot shorter = snapshot;
  // Measured in escaped form, since that is what takes up columns in the line.
  const std::size_t message_width = platform::display_width(escape_controls(snapshot.message));
  const std::size_t still = narrow_width - width;
  // A message of 12 columns with 5 still over is cut to 7, its "…" included. One no wider than the
  // overshoot is dropped entirely.
  shorter.message = message_width > still ? shortened_message(snapshot.message, message_width - still) : "";
  const std::string fitted = render(style, shorter, false, layout);
  if (platform::display_width(fitted) <= width) return color ? render(style, shorter, true, layout) : fitted;
  // The uncoloured line is cut, so no escape sequence can be split or left without its reset.
  return cut_to_display_width(fitted, width);
}

}  // namespace zib::handler_common
