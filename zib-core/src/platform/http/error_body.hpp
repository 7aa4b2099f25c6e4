#pragma once

// How a client takes in the body of an answer with an error status: it is
// the service's explanation, read into memory only as far as it can be
// shown. The first kErrorBodyKept bytes are kept; the rest is read and
// dropped up to kErrorBodyDrained bytes, so that the connection can carry
// the next request, and past that the exchange is stopped (right after the
// kept bytes when the answer announces more than that). A huge or endless
// error body thus still ends as the service's error: its status decides
// what it means, and its start stands for the body.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/http/http_headers.hpp"

namespace zib::platform {

inline constexpr std::uint64_t kErrorBodyKept = 64 * 1024;
inline constexpr std::uint64_t kErrorBodyDrained = 10 * 1024 * 1024;

// True for a status whose body is an error body: 300 and above.
bool has_error_body(int status);

class ErrorBodyCollector {
 public:
  // Starts on the body of an answer with these header fields.
  void start(const HttpHeaders& headers);
  // Takes the next chunk of the body. An error asks the transport to stop:
  // the collector has what it keeps, and the answer stands (stopped()).
  Expected<void, std::string> append(std::string_view chunk);

  // Whether append() stopped the exchange: its failure is no fault of the
  // transport, and the answer counts as received.
  bool stopped() const { return stopped_; }
  // Whether bytes of the body were dropped.
  bool cut() const { return received_ > kept_.size(); }
  // The kept start of the body.
  std::string take() { return std::move(kept_); }

 private:
  std::optional<std::uint64_t> announced_;
  std::string kept_;
  std::uint64_t received_ = 0;
  bool stopped_ = false;
};

}  // namespace zib::platform
