#pragma once
// The upload of one local file, verified by CRC-64: one streamed request
// for small files, a multipart upload of 16 MiB parts for large ones (or
// for checkpointed ones at the threshold), with parts sent concurrently,
// each checked against the service's part CRC-64, and the whole file
// checked against the CRC-64 combined from its parts. A checkpointed
// multipart upload resumes with the same upload id and sends only the
// missing parts.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/fs/held_source_file.hpp"

#include "handler_common/progress.hpp"
#include "handler_common/transfer_settings.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/operations/rate_limiter.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

inline constexpr std::uint64_t kSingleUploadLimit = 67'108'864;

struct RemoteFileTarget {
  std::string instance;
  std::string space;
  std::string file_path;
};

struct UploadedFile {
  std::int64_t size = 0;
  std::string etag;
  std::string request_id;
  std::uint64_t crc64 = 0;  // of the local bytes
  std::size_t parts = 0;    // 0 for a single request
};

struct UploadOptions {
  handler_common::TransferSettings settings;
  bool checkpoint = false;
  // The upload checkpoint of this file; used only with `checkpoint`.
  std::optional<std::filesystem::path> checkpoint_path;
  std::shared_ptr<domain::RateLimiter> limiter;
  // A multipart upload starts it at the bytes of the parts already done and
  // advances it by each part's bytes as the part is saved.
  handler_common::ProgressHandle progress;
  // The source held open by a walk that stayed inside its tree: every read
  // goes through it, the path only names the file in messages. Unset, the
  // path is opened as named.
  const platform::HeldSourceFile* held = nullptr;
};

// Multipart when the file is larger than 64 MiB, or checkpointed and at
// least the checkpoint threshold; otherwise one PUT.
bool uses_multipart_upload(std::uint64_t size, const UploadOptions& options);

HighLevelResult<UploadedFile> kelmor_upload_file_with_crc64(const domain::KelmorClient& client,
                                                            const std::filesystem::path& source,
                                                            const RemoteFileTarget& target,
                                                            const UploadOptions& options);

HighLevelResult<UploadedFile> kelmor_multipart_upload(const domain::KelmorClient& client,
                                                      const std::filesystem::path& source,
                                                      const RemoteFileTarget& target, std::uint64_t size,
                                                      const UploadOptions& options);

struct UploadedPart {
  std::int32_t part_number = 0;
  std::string etag;
  std::uint64_t length = 0;
  std::uint64_t crc64 = 0;
};

HighLevelResult<void> abort_kelmor_multipart_upload(const domain::KelmorClient& client, const RemoteFileTarget& target,
                                                    const std::string& upload_id);

}  // namespace zib::kelmor::handler
