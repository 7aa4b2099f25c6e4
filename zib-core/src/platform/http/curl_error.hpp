#pragma once

// The class of a libcurl failure, decided from its result code alone.

#include <curl/curl.h>

#include "platform/http/http_error.hpp"

namespace zib::platform::http_detail {

// Timeout for the connect time limit and the low-speed abort; Connect when
// no connection was made (name resolution, refused, TLS handshake);
// Certificate when TLS verification refused the server's certificate;
// Interrupted when an established connection broke or closed early;
// Malformed when the answer was no readable HTTP; Other for everything else
// (make_error classes an oversized head, which libcurl reports as running
// out of memory or as too large, as Malformed once an answer began).
HttpErrorKind classify_curl_error(CURLcode code);

// Whether the failure says the endpoint took no connection: refused or no
// route (could not connect), or a host or proxy name that did not resolve.
bool is_unreachable_endpoint(CURLcode code);

// The failure of an answer whose head grew past the transport's limit on
// header lines.
bool is_oversized_head(CURLcode code);

}  // namespace zib::platform::http_detail
