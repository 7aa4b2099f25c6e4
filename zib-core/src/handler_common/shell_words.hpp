#pragma once

// Command lines shown to users to copy into a POSIX shell: the platform's
// quoting, under the name the handlers use.

#include "platform/text/shell_words.hpp"

namespace zib::handler_common {

using platform::shell_quote;
using platform::shell_quote_words;

}  // namespace zib::handler_common
