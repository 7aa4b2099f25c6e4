#pragma once

// The error of an operating-system I/O operation: a kind that callers can
// act on (and that decides the exit code) plus a message for people.

#include <string>
#include <string_view>

namespace zib::platform {

enum class IoErrorKind {
  NotFound,
  PermissionDenied,
  AlreadyExists,
  InvalidInput,
  InvalidData,
  ConnectionRefused,
  ConnectionReset,
  ConnectionAborted,
  NotConnected,
  BrokenPipe,
  TimedOut,
  WriteZero,
  Interrupted,
  UnexpectedEof,
  Other,
};

struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::string message;
};

// The kind an errno value stands for; unknown values are Other.
IoErrorKind io_error_kind_from_errno(int error_number);

// An IoError for a failed call: "<what>: <strerror text>", e.g.
// "open /tmp/x: No such file or directory".
IoError io_error_from_errno(int error_number, std::string_view what);

}  // namespace zib::platform
