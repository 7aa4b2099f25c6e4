/*
 * Supplies the pieces for settling a multipart upload that the service no longer knows: a
 * comparison of the stored object with the source, a checksum of a local file, and the note that
 * tells the outcome. The comparison takes the checksum as a callback, so the source is read only
 * if the cheaper facts leave the question open.
 */
#include "handler_common/gone_upload.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "handler_common/home_path.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/fs/unique_fd.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::handler_common {

using agent::CliError;
using platform::Unexpected;

platform::Expected<bool, CliError> destination_holds_source(const std::optional<StoredObjectFacts>& stored,
                                                            std::uint64_t source_size,
                                                            const SourceCrc64& source_crc64) {
  if (!stored || stored->size != source_size || stored->crc64 == 0) return false;
  auto crc = source_crc64();
  // A source that cannot be read is an error, not a "no", which a caller would take as a reason to
  // upload again.
  if (!crc) return Unexpected(std::move(crc).error());
  return *crc == stored->crc64;
}

// Reads in blocks of up to 1 MiB and feeds each result into the next call, so memory use does not
// grow with the file; an empty file returns the starting 0.
platform::Expected<std::uint64_t, CliError> file_crc64(const std::filesystem::path& path) {
  const platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return Unexpected(CliError::io_errno(errno, "open " + path_to_text(path)));
  std::vector<char> buffer(1 << 20);
  std::uint64_t crc = 0;
  while (true) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    // A read interrupted by a signal has consumed nothing and is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Unexpected(CliError::io_errno(errno, "read " + path_to_text(path)));
    if (got == 0) return crc;
    crc = platform::crc64(std::string_view(buffer.data(), static_cast<std::size_t>(got)), crc);
  }
}

std::string gone_upload_note(GoneUploadStep step, std::string_view upload_id, const std::filesystem::path& checkpoint,
                             std::string_view destination) {
  std::string line = "note: multipart upload " + warning_text(upload_id) + " recorded in checkpoint " +
                     warning_text(path_to_text(checkpoint)) + " no longer exists on the service; " +
                     warning_text(destination);
  line += step == GoneUploadStep::AlreadyStored ? " already holds this file, so the checkpoint was removed\n"
                                                : " does not hold this file, so a new upload starts\n";
  return line;
}

}  // namespace zib::handler_common
