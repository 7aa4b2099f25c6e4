#pragma once

// Text as it may reach a terminal: control characters shown as escapes, so
// that no value can move the cursor, recolour the screen, retitle the window
// or write to the clipboard.

#include <string>
#include <string_view>

namespace zib::platform {

// Whether a line feed stays a line break or is shown as "\n" too.
enum class LineFeeds { Keep, Escape };

// `text` with the C0 controls, DEL and the C1 controls U+0080..U+009F shown
// as visible escapes: "\t", "\r", "\n" (when line feeds are escaped), else
// "\u00XX" ("\u001B" for ESC). Every other byte is kept as it is.
std::string visible_controls(std::string_view text, LineFeeds line_feeds = LineFeeds::Keep);

// Whether `utf8` holds a character of the Unicode control category: a C0
// control (U+0000..U+001F), DEL or a C1 control (U+0080..U+009F).
// Ill-formed bytes are no characters and so no controls.
bool has_control_character(std::string_view utf8);

}  // namespace zib::platform
