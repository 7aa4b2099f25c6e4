#pragma once

// libcurl's process-wide set-up, done once before the first handle is made.

namespace zib::platform::http_detail {

void ensure_curl_initialized();

}  // namespace zib::platform::http_detail
