#pragma once

// The error of an HTTP exchange, classified by what went wrong so that
// callers decide retries and exit codes from the class, never from text.

#include <optional>
#include <string>
#include <string_view>

namespace zib::platform {

enum class HttpErrorKind {
  Timeout,      // no progress within the read timeout, or the connect timed out
  Connect,      // the connection could not be made (refused, DNS, TLS handshake)
  Status,       // the service answered with an error status
  Other,        // anything else (malformed answer, aborted transfer, bad URL)
  Interrupted,  // connected, but the connection broke or closed before the
                // exchange was whole (a reset, no answer, an answer cut short)
  Certificate,  // TLS verification refused the server's certificate (or could
                // not check it); the same certificate comes on every attempt
  Malformed,    // connected, but the answer could not be read as HTTP: a
                // header line past the transport's limit, a reply that is no
                // HTTP answer, a body whose content encoding is broken
};

// How far a failed exchange got, for callers that decide on retries.
enum class HttpFailureStage {
  Unknown,     // not known, or the failure came from the caller's own code
  Connecting,  // no connection was made (refused, unresolved, connect timed out)
  Transfer,    // connected: sending the request or receiving the answer broke
  SettingUp,   // the transport refused the request's settings; nothing was sent
};

struct HttpError {
  HttpErrorKind kind = HttpErrorKind::Other;
  std::optional<int> status;  // set for Status, and whenever an answer came
  std::string message;
  HttpFailureStage stage = HttpFailureStage::Unknown;
  // The endpoint took no connection at all: it refused it, there was no
  // route to it, or its name did not resolve. Every further request to it
  // fails the same way until it comes back. Not set for a failed TLS
  // handshake (a service answered) nor for a connect that timed out.
  bool unreachable = false;
};

// The message of an exchange a cancel token (Ctrl-C) stopped or kept from
// starting.
inline constexpr std::string_view kCancelledExchange = "the exchange was cancelled";

// The error of such an exchange: Other, no status.
inline HttpError cancelled_exchange_error() {
  return HttpError{HttpErrorKind::Other, std::nullopt, std::string(kCancelledExchange)};
}

}  // namespace zib::platform
