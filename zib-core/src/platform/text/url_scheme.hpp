#pragma once

// The scheme an endpoint of the object-storage set and a doctor's probe
// take when none is written.

#include <string>
#include <string_view>

namespace zib::platform {

// The text unchanged when it begins with "http://" or "https://" (compared
// exactly, case included), else "https://" followed by the text.
std::string with_https_scheme(std::string_view text);

}  // namespace zib::platform
