#pragma once

// One accepted TCP connection of a fake service: buffered reads of lines
// and byte counts, each bounded in time, and whole writes. A read or write
// that fails, times out or meets the end of the stream gives false; the
// connection is then of no further use.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace zib::testkit {

class SocketStream {
 public:
  // Takes the descriptor; the owner closes it (see LoopbackServer).
  explicit SocketStream(int fd) : fd_(fd) {}

  // Waits up to `idle` for the first byte of a next request; false when the
  // peer closed the connection or sent nothing in time.
  bool wait_readable(std::chrono::milliseconds idle);

  // A line up to CRLF (or a bare LF), without the line end. Lines longer
  // than `max_bytes` fail.
  bool read_line(std::string& line, std::size_t max_bytes);
  bool read_exact(std::size_t count, std::string& out);
  bool write_all(std::string_view bytes);
  // Makes the owner's close send a reset instead of an orderly end.
  void reset_on_close();

 private:
  bool fill();

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
};

}  // namespace zib::testkit
