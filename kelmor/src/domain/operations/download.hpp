#pragma once

// Streamed reads of drive files. Every attempt hands its answer to a fresh
// consumer made by the caller's factory: a download that breaks off, or
// whose whole-file CRC-64 does not match, is sent again (a GET may be
// repeated) and the new consumer starts again at the first byte of the
// requested range, so no byte is ever appended twice.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kelmor/src/domain/operations/namespace_operations.hpp"

namespace zib::kelmor::domain {

// The I/O error of bytes whose CRC-64 is not the file's:
// "CRC64 checksum mismatch: expected {}, got {}".
platform::IoError crc64_mismatch(std::uint64_t expected, std::uint64_t got);
// Whether `error` is such a mismatch.
bool is_crc64_mismatch(const platform::IoError& error);

class DownloadConsumer {
 public:
  virtual ~DownloadConsumer() = default;
  virtual platform::Expected<void, KelmorClientError> write(std::string_view chunk) = 0;
  // The body arrived whole (and passed its checksum when it had one).
  virtual platform::Expected<void, KelmorClientError> finish() = 0;
};

// Called once per attempt whose answer was accepted, with its metadata.
using DownloadConsumerFactory =
    std::function<platform::Expected<std::unique_ptr<DownloadConsumer>, KelmorClientError>(const FileMeta& meta)>;

// GET ".../files/{path}" with the input's Range and If-Match; gives the
// metadata of the attempt whose body the consumer took whole. A refused
// answer is the service error of its status (its body is not read). The
// limiter, when given, is asked once per received chunk.
OperationResult<FileMeta> get_file(const KelmorClient& client, const GetFileInput& input,
                                   const DownloadConsumerFactory& consumers, RateLimiter* limiter = nullptr);

}  // namespace zib::kelmor::domain
