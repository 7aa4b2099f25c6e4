#pragma once

// The six handler texts that capability-row inference scans, in scan order:
// bucket, object, multipart, turbo, bucket configuration, advanced. Each
// names its commands as quoted labels, with the service API name as the
// next string literal where known and a "Method::X" token close after; the
// advanced text is the request-table source itself, whose dp(...) and
// cp(...) calls give the endpoint plane.

#include <array>
#include <string_view>

namespace zib::jovzib::registry {

std::array<std::string_view, 6> handler_texts();

// The advanced handler's text (the last of the six).
std::string_view advanced_handler_text();

}  // namespace zib::jovzib::registry
