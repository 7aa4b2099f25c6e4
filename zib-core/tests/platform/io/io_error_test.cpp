/*
 * Checks the mapping from errno values to IoErrorKind, and that io_error_from_errno uses this
 * mapping for the kind and puts the caller's text in front of the system's description.
 */
#include "platform/io/io_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace zib::platform {
namespace {

TEST(IoError, MapsErrnoToKinds) {
  struct Case {
    int error_number;
    IoErrorKind kind;
  };
  // EACCES and EPERM share one kind. ENOSPC and 0 show that a number without a kind of its own,
  // even the one that means no error, maps to Other.
  const Case cases[] = {
      {ENOENT, IoErrorKind::NotFound},          {EACCES, IoErrorKind::PermissionDenied},
      {EPERM, IoErrorKind::PermissionDenied},   {EEXIST, IoErrorKind::AlreadyExists},
      {EINVAL, IoErrorKind::InvalidInput},      {ECONNREFUSED, IoErrorKind::ConnectionRefused},
      {ECONNRESET, IoErrorKind::ConnectionReset}, {ECONNABORTED, IoErrorKind::ConnectionAborted},
      {ENOTCONN, IoErrorKind::NotConnected},    {EPIPE, IoErrorKind::BrokenPipe},
      {ETIMEDOUT, IoErrorKind::TimedOut},       {EINTR, IoErrorKind::Interrupted},
      {ENOSPC, IoErrorKind::Other},             {0, IoErrorKind::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(io_error_kind_from_errno(c.error_number), c.kind) << c.error_number;
  }
}

TEST(IoError, MessageNamesTheOperation) {
  const IoError error = io_error_from_errno(ENOENT, "open /nowhere");
  EXPECT_EQ(error.kind, IoErrorKind::NotFound);
  // The text after the colon is the C library's wording for ENOENT.
  EXPECT_EQ(error.message, "open /nowhere: No such file or directory");
}

}  // namespace
}  // namespace zib::platform
