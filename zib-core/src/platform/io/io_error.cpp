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
    default:
      return IoErrorKind::Other;
  }
}

IoError io_error_from_errno(int error_number, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += std::strerror(error_number);
  return IoError{io_error_kind_from_errno(error_number), std::move(message)};
}

std::string_view io_error_kind_name(IoErrorKind kind) {
  switch (kind) {
    case IoErrorKind::NotFound: return "not_found";
    case IoErrorKind::PermissionDenied: return "permission_denied";
    case IoErrorKind::AlreadyExists: return "already_exists";
    case IoErrorKind::InvalidInput: return "invalid_input";
    case IoErrorKind::InvalidData: return "invalid_data";
    case IoErrorKind::ConnectionRefused: return "connection_refused";
    case IoErrorKind::ConnectionReset: return "connection_reset";
    case IoErrorKind::ConnectionAborted: return "connection_aborted";
    case IoErrorKind::NotConnected: return "not_connected";
    case IoErrorKind::BrokenPipe: return "broken_pipe";
    case IoErrorKind::TimedOut: return "timed_out";
    case IoErrorKind::WriteZero: return "write_zero";
    case IoErrorKind::Interrupted: return "interrupted";
    case IoErrorKind::UnexpectedEof: return "unexpected_eof";
    case IoErrorKind::Other: return "other";
  }
  return "other";
}

}  // namespace zib::platform
