#pragma once

// A local file that a response body streams into chunk by chunk: each
// attempt starts it anew (truncated), the CRC-64 is kept while writing, and
// a write failure is remembered as an I/O error for the attempt's finish.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "agent/error.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/common/targets.hpp"

namespace zib::jovzib::handler::transfer {

class StreamedFile {
 public:
  explicit StreamedFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~StreamedFile() { close(); }
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  // Truncates the file and gives the sink of one attempt's body.
  infra::ResponseSink restart_sink();
  // Flushes and closes; the bytes written by this attempt, or the I/O error.
  HandlerResult<std::uint64_t> finish();
  void close();

  std::uint64_t crc64() const { return crc_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  void open_file();

  std::filesystem::path path_;
  std::unique_ptr<char[]> buffer_;  // the write buffer, outlives file_
  std::FILE* file_ = nullptr;
  std::uint64_t written_ = 0;
  std::uint64_t crc_ = 0;
  std::optional<agent::CliError> failure_;
};

}  // namespace zib::jovzib::handler::transfer
