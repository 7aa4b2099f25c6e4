#pragma once

// A download's companion file that a response body streams into chunk by
// chunk: each attempt starts it anew (emptied), and each chunk goes into
// the CRC-64 and to the file straight from the transport's own buffer, with
// no copy of its own; a write failure is remembered as an I/O error for the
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
  explicit StreamedFile(handler_common::DownloadTempFile file);
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  // Empties the file and gives the sink of one attempt's body.
  infra::ResponseSink restart_sink();
  // The bytes written by this attempt, or the I/O error.
  HandlerResult<std::uint64_t> finish();
  // Moves the finished file over its destination (removed on failure).
  HandlerResult<void> commit();

  std::uint64_t crc64() const { return crc_; }
  // Why the current attempt could not write its bytes (the system's reason
  // and the file), when it could not.
  const std::optional<agent::CliError>& write_failure() const { return failure_; }
  const std::filesystem::path& path() const { return file_.path(); }

 private:
  // Gathering the chunks (16 KiB each, as the transport hands them over)
  // into larger writes would copy every byte once more, which costs more
  // than the write calls it saves.
  platform::Expected<void, std::string> take(std::string_view chunk);

  handler_common::DownloadTempFile file_;
  std::uint64_t written_ = 0;
  std::uint64_t crc_ = 0;
  std::optional<agent::CliError> failure_;
};

}  // namespace zib::jovzib::handler::transfer
