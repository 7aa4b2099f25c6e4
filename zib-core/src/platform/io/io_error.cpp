/*
 * Translates errno values into the kinds callers can act on, and pairs a kind with a readable
 * message. The number is a parameter, so a caller must pick up errno before another call changes
 * it.
 */
#include "platform/io/io_error.hpp"

#include <cerrno>
#include <cstring>

namespace zib::platform {

IoErrorKind io_error_kind_from_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return IoErrorKind::NotFound;
    case EACCES:
    case EPERM:
      return IoErrorKind::PermissionDenied;
    case EEXIST:
      return IoErrorKind::AlreadyExists;
    case EINVAL:
      return IoErrorKind::InvalidInput;
    case ECONNREFUSED:
      return IoErrorKind::ConnectionRefused;
    case ECONNRESET:
      return IoErrorKind::ConnectionReset;
    case ECONNABORTED:
      return IoErrorKind::ConnectionAborted;
    case ENOTCONN:
      return IoErrorKind::NotConnected;
    case EPIPE:
      return IoErrorKind::BrokenPipe;
    case ETIMEDOUT:
      return IoErrorKind::TimedOut;
    case EINTR:
      return IoErrorKind::Interrupted;
    // InvalidData, WriteZero and UnexpectedEof have no errno here, so they can't come out of this
    // mapping.
    default:
      return IoErrorKind::Other;
  }
}

IoError io_error_from_errno(int error_number, std::string_view what) {
  std::string message(what);
  message += ": ";
  // Copied at once, because a later strerror call may overwrite the text it returned.
  message += std::strerror(error_number);
  return IoError{io_error_kind_from_errno(error_number), std::move(message)};
}

}  // namespace zib::platform
