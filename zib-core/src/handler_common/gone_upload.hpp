#pragma once

// A resumable multipart upload whose upload the service no longer knows.
// Either an earlier run finished it and never heard so (the answer to the
// completion was lost, or the run was stopped between that answer and the
// checkpoint's removal), or the upload was aborted. The destination tells
// which: when it holds the source (the same size, and a CRC-64 the service
// reports equal to the source's) the transfer is done and its checkpoint
// goes; otherwise a new upload starts. Both command sets decide and tell it
// alike.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// What the service says of the destination it stores.
struct StoredObjectFacts {
  std::uint64_t size = 0;
  std::uint64_t crc64 = 0;  // 0: the service reported none
};

using SourceCrc64 = std::function<platform::Expected<std::uint64_t, agent::CliError>()>;

// Whether `stored` (none: the destination does not exist) holds the source
// of `source_size` bytes. The source's CRC-64 is asked for only when the
// sizes agree and the service reported one; without one the destination
// never counts as holding the source.
platform::Expected<bool, agent::CliError> destination_holds_source(const std::optional<StoredObjectFacts>& stored,
                                                                   std::uint64_t source_size,
                                                                   const SourceCrc64& source_crc64);

// The CRC-64/XZ of a whole local file.
platform::Expected<std::uint64_t, agent::CliError> file_crc64(const std::filesystem::path& path);

enum class GoneUploadStep { AlreadyStored, StartAgain };

// The line on standard error that says what a run does about it:
// "note: multipart upload {id} recorded in checkpoint {path} no longer
// exists on the service; {destination} already holds this file, so the
// checkpoint was removed" or "...; {destination} does not hold this file,
// so a new upload starts", with a line feed.
std::string gone_upload_note(GoneUploadStep step, std::string_view upload_id,
                             const std::filesystem::path& checkpoint, std::string_view destination);

}  // namespace zib::handler_common
