#pragma once

// Text as it may reach a terminal: control characters shown as escapes, so
// that no value can move the cursor, recolour the screen, retitle the window,
// write to the clipboard or turn the order of what is shown around.

#include <string>
#include <string_view>

namespace zib::platform {

// Whether a line feed stays a line break or is shown as "\n" too.
enum class LineFeeds { Keep, Escape };

// `text` with the C0 controls, DEL, the C1 controls U+0080..U+009F and the
// bidirectional controls (is_bidi_control) shown as visible escapes: "\t",
// "\r", "\n" (when line feeds are escaped), else "\uXXXX" ("\u001B" for ESC,
// "\u202E" for RIGHT-TO-LEFT OVERRIDE). Every other byte, ill-formed ones
// included, is kept as it is.
std::string visible_controls(std::string_view text, LineFeeds line_feeds = LineFeeds::Keep);

// Whether `scalar` is a bidirectional control: U+061C, U+200E, U+200F,
// U+202A..U+202E or U+2066..U+2069. Each reorders the characters around it
// as a terminal draws them, so that a name can read as another.
bool is_bidi_control(char32_t scalar);

// JSON text with every bidirectional control written as a "\uXXXX" escape:
// the same document, whose strings cannot reorder a terminal's line. Valid
// only for text a JSON writer produced (such characters stand in strings).
std::string json_with_escaped_bidi_controls(std::string_view json_text);

// Whether `utf8` holds a character of the Unicode control category: a C0
// control (U+0000..U+001F), DEL or a C1 control (U+0080..U+009F).
// Ill-formed bytes are no characters and so no controls.
bool has_control_character(std::string_view utf8);

}  // namespace zib::platform
