#include "zib/src/handler/transfer/streamed_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/checksum/crc64.hpp"
#include "platform/io/io_error.hpp"

namespace zib::jovzib::handler::transfer {

infra::ResponseSink StreamedFile::restart_sink() {
  close();
  written_ = 0;
  crc_ = 0;
  failure_.reset();
  if (auto emptied = file_.restart(); !emptied) {
    failure_ = std::move(emptied).error();
  } else {
    open_stream();
  }
  return [this](std::string_view chunk) -> platform::Expected<void, std::string> {
    if (failure_) return platform::Unexpected(std::string("local write failed"));
    if (std::fwrite(chunk.data(), 1, chunk.size(), stream_) != chunk.size()) {
      failure_ = agent::CliError::io_errno(errno ? errno : EIO, "write " + path().string());
      return platform::Unexpected(std::string("local write failed"));
    }
    written_ += chunk.size();
    crc_ = platform::crc64(chunk, crc_);
    return {};
  };
}

HandlerResult<std::uint64_t> StreamedFile::finish() {
  if (stream_ != nullptr && std::fflush(stream_) != 0 && !failure_) {
    failure_ = agent::CliError::io_errno(errno ? errno : EIO, "write " + path().string());
  }
  close();
  if (failure_) return platform::Unexpected(*failure_);
  return written_;
}

HandlerResult<void> StreamedFile::commit() {
  close();
  return file_.commit();
}

void StreamedFile::open_stream() {
  // The stream writes through its own descriptor of the companion file, so
  // closing it leaves the file open for the next attempt and the rename.
  const int fd = ::dup(file_.fd());
  stream_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    failure_ = agent::CliError::io_errno(errno, "open " + path().string());
    if (fd >= 0) ::close(fd);
    return;
  }
  // Bodies arrive in chunks of a few KiB: gather them into large writes.
  if (!buffer_) buffer_.reset(new char[kBufferSize]);  // no need to clear it
  std::setvbuf(stream_, buffer_.get(), _IOFBF, kBufferSize);
}

void StreamedFile::close() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
}

}  // namespace zib::jovzib::handler::transfer
