#include "zib/src/handler/transfer/streamed_file.hpp"

#include <cerrno>
#include <string>

#include "platform/checksum/crc64.hpp"
#include "platform/io/io_error.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

}  // namespace

infra::ResponseSink StreamedFile::restart_sink() {
  close();
  written_ = 0;
  crc_ = 0;
  failure_.reset();
  open_file();
  return [this](std::string_view chunk) -> platform::Expected<void, std::string> {
    if (failure_) return platform::Unexpected(std::string("local write failed"));
    if (std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size()) {
      failure_ = agent::CliError::io_errno(errno ? errno : EIO, "write " + path_.string());
      return platform::Unexpected(std::string("local write failed"));
    }
    written_ += chunk.size();
    crc_ = platform::crc64(chunk, crc_);
    return {};
  };
}

HandlerResult<std::uint64_t> StreamedFile::finish() {
  if (file_ == nullptr && !failure_) {
    // No body arrived (an empty answer): the attempt's file is still made.
    open_file();
  }
  if (file_ != nullptr && std::fclose(file_) != 0 && !failure_) {
    failure_ = agent::CliError::io_errno(errno ? errno : EIO, "close " + path_.string());
  }
  file_ = nullptr;
  if (failure_) return platform::Unexpected(*failure_);
  return written_;
}

void StreamedFile::open_file() {
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) {
    failure_ = agent::CliError::io_errno(errno, "create " + path_.string());
    return;
  }
  // Bodies arrive in chunks of a few KiB: gather them into large writes.
  if (!buffer_) buffer_.reset(new char[kBufferSize]);  // no need to clear it
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
}

void StreamedFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace zib::jovzib::handler::transfer
