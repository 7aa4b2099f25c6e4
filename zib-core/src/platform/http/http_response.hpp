#pragma once

// What came back: the status and header fields of the final answer, and in
// the collecting form its body. Every status is a response; callers decide
// what an error status means, or use error_for_status.

#include <string>

#include "platform/base/expected.hpp"
#include "platform/http/http_error.hpp"
#include "platform/http/http_headers.hpp"

namespace zib::platform {

struct HttpResponseHead {
  int status = 0;
  HttpHeaders headers;
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;
  std::string body;
};

// Passes a response with a status below 400 through; turns any other into
// HttpError{Status, status, "HTTP {status}: {excerpt}"}, where the excerpt is
// the start of the body on one line (just "HTTP {status}" for an empty body).
Expected<HttpResponse, HttpError> error_for_status(HttpResponse response);

}  // namespace zib::platform
