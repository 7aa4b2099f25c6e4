#include "zib/src/handler/transfer/streamed_file.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/checksum/crc64.hpp"
#include "platform/fs/fd_io.hpp"

namespace zib::jovzib::handler::transfer {

StreamedFile::StreamedFile(handler_common::DownloadTempFile file, std::optional<std::uint64_t> expected_size)
    : file_(std::move(file)) {
  buffer_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected_size.value_or(kBufferSize), kBufferSize)));
}

infra::ResponseSink StreamedFile::restart_sink() {
  buffer_.clear();
  written_ = 0;
  crc_ = 0;
  failure_.reset();
  if (auto emptied = file_.restart(); !emptied) failure_ = std::move(emptied).error();
  return [this](std::string_view chunk) { return take(chunk); };
}

platform::Expected<void, std::string> StreamedFile::take(std::string_view chunk) {
  if (failure_) return platform::Unexpected(std::string("local write failed"));
  written_ += chunk.size();
  crc_ = platform::crc64(chunk, crc_);
  if ((chunk.size() >= kDirectWrite || buffer_.size() + chunk.size() > kBufferSize) && !flush()) {
    return platform::Unexpected(std::string("local write failed"));
  }
  if (chunk.size() >= kDirectWrite) {
    if (auto written = platform::write_all(file_.fd(), chunk, path().string()); !written) {
      failure_ = agent::CliError::io(std::move(written).error());
      return platform::Unexpected(std::string("local write failed"));
    }
    return {};
  }
  buffer_.append(chunk);
  return {};
}

bool StreamedFile::flush() {
  if (buffer_.empty()) return true;
  auto written = platform::write_all(file_.fd(), buffer_, path().string());
  buffer_.clear();
  if (!written) failure_ = agent::CliError::io(std::move(written).error());
  return written.has_value();
}

HandlerResult<std::uint64_t> StreamedFile::finish() {
  if (!failure_) flush();
  if (failure_) return platform::Unexpected(*failure_);
  return written_;
}

HandlerResult<void> StreamedFile::commit() { return file_.commit(); }

}  // namespace zib::jovzib::handler::transfer
