#pragma once

// The values a warning or note line on standard error carries: keys, paths,
// upload ids and the service's messages.

#include <string>
#include <string_view>

#include "platform/text/visible_controls.hpp"

namespace zib::handler_common {

// `text` as a warning line shows it: control characters (line feeds
// included) and bidirectional controls as visible escapes, so that a key or
// a message can neither rewrite the line nor read as another name. Reports
// and machine output keep the exact text.
inline std::string warning_text(std::string_view text) {
  return platform::visible_controls(text, platform::LineFeeds::Escape);
}

}  // namespace zib::handler_common
