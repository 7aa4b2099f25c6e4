#pragma once

// What a describe record says of where progress and listing echo are drawn,
// the same for every set.

#include <string_view>

namespace zib::handler_common {

inline constexpr std::string_view kProgressRoutingNote =
    "execution stderr; auto-enabled on TTY, disabled by --no-progress or --quiet, forced by --progress";
inline constexpr std::string_view kListEchoRoutingNote =
    "listing stderr; auto-enabled on TTY, disabled by --no-list-echo or --quiet, forced by --list-echo";

}  // namespace zib::handler_common
