#pragma once

// libcurl, opened on the first exchange rather than at program start: most
// runs never speak HTTP, and libcurl drags some thirty more libraries in.
// The types are libcurl's own; only the functions come from the table.

#include <curl/curl.h>

#include <string>

#include "platform/base/expected.hpp"

namespace zib::platform::http_detail {

// The libcurl functions this code calls, with libcurl's own signatures.
struct CurlLibrary {
  decltype(&::curl_global_init_mem) global_init_mem = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;  // (handle, option, ...)
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;  // (handle, info, ...)
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_share_init) share_init = nullptr;
  decltype(&::curl_share_setopt) share_setopt = nullptr;  // (share, option, ...)
  decltype(&::curl_share_cleanup) share_cleanup = nullptr;
};

// The soname the program would have named at link time, so that the dynamic
// loader finds the very library it would have mapped at start.
inline constexpr const char* kCurlSoname = "libcurl.so.4";

// Opens the library `soname` names and resolves every function of the table
// in it. The error says that libcurl could not be loaded, and the loader's
// reason.
Expected<CurlLibrary, std::string> open_curl_library(const char* soname);

// libcurl, opened once per process on the first call (from any thread) and
// kept open to the end.
const Expected<CurlLibrary, std::string>& curl_library();

// The functions of the opened library, for code holding a libcurl handle or
// list: only an opened library makes those.
inline const CurlLibrary& curl() { return *curl_library(); }

}  // namespace zib::platform::http_detail
