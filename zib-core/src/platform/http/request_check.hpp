#pragma once

// Checks made before anything is sent, so that a request built from outside
// input can never smuggle extra header lines or a second request.

#include <optional>
#include <string>

#include "platform/http/http_request.hpp"

namespace zib::platform::http_detail {

// What is wrong with the request, or nullopt when it can be sent.
std::optional<std::string> request_problem(const HttpRequest& request);

}  // namespace zib::platform::http_detail
