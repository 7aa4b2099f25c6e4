#pragma once

// The one limit on answer bodies that a client reads whole into memory
// (records, listings, error bodies, token answers) on both services. Object
// and file data are streamed to their destination and never held whole.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/http/http_headers.hpp"

namespace zib::platform {

inline constexpr std::uint64_t kInMemoryBodyLimit = 52'428'800;  // 50 MiB

// "response body too large: {bytes} bytes".
std::string body_too_large_message(std::uint64_t bytes);

// The Content-Length of an answer when it is a plain decimal number.
std::optional<std::uint64_t> announced_body_length(const HttpHeaders& headers);

}  // namespace zib::platform
