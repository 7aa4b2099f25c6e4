#include "platform/http/detail/curl_global.hpp"

#include <curl/curl.h>

#include <mutex>

namespace zib::platform::http_detail {

void ensure_curl_initialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace zib::platform::http_detail
