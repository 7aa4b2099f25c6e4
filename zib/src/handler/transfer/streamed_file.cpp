/*
 * Streams a response body into a companion file while counting its bytes and CRC-64; each attempt
 * starts with restart_sink, and finish must succeed before commit.
 */
#include "zib/src/handler/transfer/streamed_file.hpp"

#include <string>

#include "platform/checksum/crc64.hpp"
#include "platform/fs/fd_io.hpp"

namespace zib::jovzib::handler::transfer {

StreamedFile::StreamedFile(handler_common::DownloadTempFile file) : file_(std::move(file)) {}

infra::ResponseSink StreamedFile::restart_sink() {
  written_ = 0;
  crc_ = 0;
  failure_.reset();
  // A failed emptying is remembered, so the first chunk is refused and finish gives the reason.
  if (auto emptied = file_.restart(); !emptied) failure_ = std::move(emptied).error();
  // The sink points at this object and must not outlive it.
  return [this](std::string_view chunk) { return take(chunk); };
}

platform::Expected<void, std::string> StreamedFile::take(std::string_view chunk) {
  if (failure_) return platform::Unexpected(std::string("local write failed"));
  // Summed before the write, so the CRC-64 only counts once finish succeeds.
  crc_ = platform::crc64(chunk, crc_);
  if (auto written = platform::write_all(file_.fd(), chunk, path().string()); !written) {
    failure_ = agent::CliError::io(std::move(written).error());
    return platform::Unexpected(std::string("local write failed"));
  }
  written_ += chunk.size();
  return {};
}

HandlerResult<std::uint64_t> StreamedFile::finish() {
  if (failure_) return platform::Unexpected(*failure_);
  return written_;
}

HandlerResult<void> StreamedFile::commit() { return file_.commit(); }

}  // namespace zib::jovzib::handler::transfer
