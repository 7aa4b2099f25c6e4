#pragma once

// A download's companion file that a response body streams into chunk by
// chunk: each attempt starts it anew (emptied), the CRC-64 is kept while
// writing, and a write failure is remembered as an I/O error for the
// attempt's finish. Unless it is moved over the destination, the file goes
// when this object does.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <optional>

#include "agent/error.hpp"
#include "handler_common/download_temp_file.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler::transfer {

class StreamedFile {
 public:
  // `expected_size`, when known, bounds the write buffer: a small object
  // takes no more memory than its own bytes.
  StreamedFile(handler_common::DownloadTempFile file, std::optional<std::uint64_t> expected_size);
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  // Empties the file and gives the sink of one attempt's body.
  infra::ResponseSink restart_sink();
  // Flushes; the bytes written by this attempt, or the I/O error.
  HandlerResult<std::uint64_t> finish();
  // Moves the finished file over its destination (removed on failure).
  HandlerResult<void> commit();

  std::uint64_t crc64() const { return crc_; }
  // Why the current attempt could not write its bytes (the system's reason
  // and the file), when it could not.
  const std::optional<agent::CliError>& write_failure() const { return failure_; }
  const std::filesystem::path& path() const { return file_.path(); }

 private:
  // Bodies arrive in chunks of a few KiB to a few hundred: small ones are
  // gathered into writes of up to kBufferSize; one of kDirectWrite or more
  // goes to the file as it is, without a copy.
  static constexpr std::size_t kBufferSize = 256 * 1024;
  static constexpr std::size_t kDirectWrite = 32 * 1024;
  platform::Expected<void, std::string> take(std::string_view chunk);
  bool flush();

  handler_common::DownloadTempFile file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  std::uint64_t crc_ = 0;
  std::optional<agent::CliError> failure_;
};

}  // namespace zib::jovzib::handler::transfer
