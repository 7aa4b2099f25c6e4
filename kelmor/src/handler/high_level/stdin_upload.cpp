/*
 * Uploads a stream of unknown length from a file descriptor as a multipart upload, holding about
 * one part in memory at a time. The caller reads the first chunk, and its size becomes the part
 * size for the rest of the stream. Each part is checked against its own CRC64, while a running
 * CRC64 over all bytes is compared with the completed object. A failure while sending or
 * completing triggers an abort whose own result is ignored, so the first error is the one
 * returned.
 */
#include "kelmor/src/handler/high_level/stdin_upload.hpp"

#include <unistd.h>

#include <algorithm>
#include <limits>

#include "kelmor/src/domain/operations/upload_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "platform/checksum/crc64.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr std::size_t kStdinRead = 65'536;

// A remote value of 0 skips the comparison, so such an answer passes unchecked.
HighLevelResult<void> crc_check(std::string_view label, std::uint64_t remote, std::uint64_t local) {
  if (remote != 0 && remote != local) {
    return platform::Unexpected(agent::CliError::transfer_failed(std::string(label) + " CRC64 mismatch: local=" +
                                                                 std::to_string(local) + ", remote=" +
                                                                 std::to_string(remote)));
  }
  return {};
}

}  // namespace

// Loops until `limit` bytes are gathered or the input ends, because a pipe may return less per
// read than asked. A result shorter than `limit` therefore means end of input. With a limit of
// 100000, the reads ask for at most 65536 bytes and then, if that one was full, 34464.
HighLevelResult<std::string> read_stdin_up_to(int fd, std::uint64_t limit) {
  std::string out;
  if (limit == 0) return out;
  // The reservation is capped at one read, so a large limit costs no memory until data arrives.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, kStdinRead)));
  char buffer[kStdinRead];
  while (out.size() < limit) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kStdinRead, limit - out.size()));
    ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return platform::Unexpected(agent::CliError::io(platform::io_error_from_errno(errno, "read stdin")));
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// `fd` must stand right after the bytes in `first_chunk`, or the object would have a gap or a
// repeat.
HighLevelResult<nlohmann::json> kelmor_put_stdin(const domain::KelmorClient& client, std::string first_chunk, int fd,
                                                 const RemoteFileTarget& target,
                                                 const std::optional<std::string>& content_type) {
  auto started = domain::initiate_multipart_upload(
      client, domain::InitiateMultipartUploadInput{target.instance, target.space, target.file_path, content_type,
                                                   std::nullopt});
  if (!started) return platform::Unexpected(map_client_error(started.error()));
  const std::string upload_id = started->upload_id;
  // Taken before `send_parts` moves the chunk away. With a first chunk of 8 MiB, a 20 MiB stream
  // goes out as parts of 8, 8 and 4 MiB, and the next read comes back empty and ends the loop.
  const std::uint64_t part_size = first_chunk.size();
  std::uint64_t crc = 0;
  std::uint64_t bytes = 0;
  std::int32_t number = 1;
  std::vector<domain::CompletePartInput> parts;

  auto send_parts = [&]() -> HighLevelResult<void> {
    std::string chunk = std::move(first_chunk);
    while (true) {
      if (number > 1) {
        auto read = read_stdin_up_to(fd, part_size);
        if (!read) return platform::Unexpected(read.error());
        chunk = std::move(*read);
      }
      if (chunk.empty()) return {};
      crc = platform::crc64(chunk, crc);
      bytes += chunk.size();
      // Both sums must be taken before the chunk is moved into the request: `crc` carries on from
      // the earlier parts, this one starts afresh for the part alone.
      const std::uint64_t chunk_crc = platform::crc64(chunk);
      domain::UploadPartInput input{target.instance, target.space, target.file_path, upload_id, number,
                                    std::move(chunk), nullptr};
      auto answer = domain::upload_part(client, input);
      if (!answer) return platform::Unexpected(map_client_error(answer.error()));
      if (auto checked = crc_check("stdin upload part", answer->hash_crc64_ecma, chunk_crc); !checked) return checked;
      parts.push_back({number, answer->etag});
      // Stops before `++number` would overflow the signed part number.
      if (number == std::numeric_limits<std::int32_t>::max()) {
        return platform::Unexpected(agent::CliError::validation("stdin multipart upload has too many parts"));
      }
      ++number;
      chunk.clear();
    }
  };
  if (auto sent = send_parts(); !sent) {
    (void)abort_kelmor_multipart_upload(client, target, upload_id);
    return platform::Unexpected(sent.error());
  }
  auto completed = domain::complete_multipart_upload(
      client, domain::CompleteMultipartUploadInput{target.instance, target.space, target.file_path, upload_id, parts});
  if (!completed) {
    (void)abort_kelmor_multipart_upload(client, target, upload_id);
    return platform::Unexpected(map_client_error(completed.error()));
  }
  // The upload is already completed here, so a mismatch returns an error without an abort and the
  // object is not removed.
  if (auto checked = crc_check("stdin multipart upload", completed->hash_crc64_ecma, crc); !checked) {
    return platform::Unexpected(checked.error());
  }
  return nlohmann::json{{"operation", "stdin-multipart-upload"},
                        {"destination", format_kelmor_uri(KelmorUri{target.instance, target.space, target.file_path})},
                        {"size", completed->size},
                        {"bytes", bytes},
                        {"parts", parts.size()},
                        {"upload_id", upload_id},
                        {"etag", completed->etag},
                        {"crc64", completed->hash_crc64_ecma},
                        {"request_id", completed->response.request_id},
                        {"status", "succeeded"}};
}

}  // namespace zib::kelmor::handler
