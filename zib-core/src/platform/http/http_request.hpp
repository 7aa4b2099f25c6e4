#pragma once

// What the HTTP client sends: method, URL, header fields in the order given,
// an optional body, and whether redirects may be followed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/concurrency/rate_limiter.hpp"

namespace zib::platform {

// A request body produced piece by piece, for uploads too large to hold.
struct BodyStream {
  // Fills at most `capacity` bytes of `buffer` and returns how many it wrote;
  // 0 means the stream has ended. An error aborts the request with its text.
  using Reader = std::function<Expected<std::size_t, std::string>(char* buffer, std::size_t capacity)>;
  // Restarts the stream at its first byte.
  using Rewinder = std::function<Expected<void, std::string>()>;

  // The exact length when known; when absent the body is sent with the
  // chunked transfer coding. A known length is enforced: a stream that ends
  // early or runs long aborts the request.
  std::optional<std::uint64_t> size;
  Reader read;
  // Optional. The transport may need to send the body again (a followed
  // 307/308 redirect, or a reused connection that turned out to be closed);
  // without a rewinder such a request fails with an Other error.
  Rewinder rewind;
};

// No body (std::monostate), the bytes of a string, or a stream.
using RequestBody = std::variant<std::monostate, std::string, BodyStream>;

struct HttpRequest {
  std::string method = "GET";
  std::string url{};
  // Sent in this order, exactly as given. Names and values must not hold
  // CR or LF; such a request is refused before anything is sent.
  std::vector<std::pair<std::string, std::string>> headers{};
  RequestBody body{};
  // Off unless the caller's protocol allows redirects; at most 10 are
  // followed, and only to http and https URLs.
  bool follow_redirects = false;
  // When set, every chunk of the body sent and of the answer's body received
  // is paid for here before it moves; the caller keeps it alive.
  RateLimiter* bandwidth = nullptr;
  // Sent even after the client's cancel token fired: the clean-up request
  // of an interrupted transfer.
  bool outlives_cancel = false;
  // A limit on this whole exchange, connecting included, on top of the
  // client's own timeouts (the tighter one wins); running into it is a
  // Timeout. Unset, only the client's settings apply.
  std::optional<std::chrono::milliseconds> time_limit{};
};

}  // namespace zib::platform
