#pragma once

// What came back: the status and header fields of the final answer, and in
// the collecting form its body. Every status is a response; callers decide
// what an error status means.

#include <string>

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

}  // namespace zib::platform
