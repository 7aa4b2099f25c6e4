#pragma once
// Upload of standard input as one drive file: a multipart upload whose
// parts are the size of the first chunk, each checked against the
// service's part CRC-64, and the whole input checked against the
// complete answer's CRC-64. Any failure before completion aborts the
// upload.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// Up to `limit` bytes from the descriptor, in reads of at most 64 KiB;
// fewer only when the input ends.
HighLevelResult<std::string> read_stdin_up_to(int fd, std::uint64_t limit);

// The result record of the `put` envelope: "operation"
// ("stdin-multipart-upload"), "destination", "size", "bytes", "parts",
// "upload_id", "etag", "crc64", "request_id", "status".
HighLevelResult<nlohmann::json> kelmor_put_stdin(const domain::KelmorClient& client, std::string first_chunk, int fd,
                                                 const RemoteFileTarget& target,
                                                 const std::optional<std::string>& content_type);

}  // namespace zib::kelmor::handler
