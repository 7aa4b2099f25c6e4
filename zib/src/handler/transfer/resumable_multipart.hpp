#pragma once

// The resumable multipart upload that uploads of a local file and remote
// copies share: the checkpoint named by the job's identity is locked,
// loaded or started, the multipart upload created once, the recorded parts
// reconciled with what the service still holds, the missing parts sent
// concurrently (at most `concurrency` at a time) while a saver keeps the
// checkpoint up with the finished parts, and the upload completed; the
// checkpoint is removed on success and kept, with the upload, after any
// failure. An upload the checkpoint names that the service no longer knows
// (finished by a run that never heard so, or aborted) ends the job when
// the destination already holds the source, and starts a new upload
// otherwise.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "agent/envelope.hpp"
#include "handler_common/gone_upload.hpp"
#include "handler_common/range_parts.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/domain/multipart/checkpoint.hpp"
#include "zib/src/handler/checkpoint/checkpoint_files.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer/item_settings.hpp"

namespace zib::jovzib::handler::transfer {

struct MultipartJob {
  CheckpointTask identity;  // names the checkpoint file
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;  // the checkpoint folder and query names
  std::optional<std::string> checkpoint_dir;
  platform::HttpHeaders create_headers;
  std::uint32_t concurrency = 4;
  std::string create_label;
  std::string complete_label;
  std::string mismatch_message;  // a loaded checkpoint of another size or part size
  // Each finished part prints "progress operation={part_operation}
  // target=zib://{bucket}/{key}#{number} status=done" when lines are on.
  std::string part_operation;
  bool part_lines = false;
  // The source's CRC-64, to tell whether the destination already holds it
  // once the upload is gone; unset when the source has none to give, and
  // the destination never counts as holding it.
  handler_common::SourceCrc64 source_crc64;
};

struct MultipartResult {
  std::uint32_t parts_sent = 0;  // the rest were kept from an earlier run
  // The completion's; the destination's HEAD when an earlier run had
  // finished the upload.
  agent::Envelope response;
};

// Sends one part of the upload and gives its record.
using PartSender =
    std::function<HandlerResult<domain::CompletedPart>(const std::string& upload_id, const handler_common::RangePart&)>;

HandlerResult<MultipartResult> run_resumable_multipart(const infra::ZibClient& client, const MultipartJob& job,
                                                       const PartSender& send_part);

// The job of one write: the checkpoint identity from the source's identity
// and version, the destination, the size and the item's settings (part
// size, options, profile) with the client's endpoint.
MultipartJob multipart_job(const infra::ZibClient& client, const TransferItemSettings& settings,
                           std::string source_identity, SourceVersion version, std::string bucket, std::string key,
                           std::uint64_t size, platform::HttpHeaders create_headers);

// The checkpoint an interrupted run of the same job left behind, and the
// multipart upload it names, still on the service.
struct LeftUpload {
  std::filesystem::path checkpoint;
  std::string upload_id;
};
// None when there is no such checkpoint, when it cannot be read or names no
// upload, and while another run holds it. Nothing is created or changed.
std::optional<LeftUpload> left_multipart_upload(const MultipartJob& job);
// Tells on standard error that the job's earlier upload and checkpoint are
// left, and how to remove both.
void warn_left_multipart_upload(const MultipartJob& job, const LeftUpload& left);

// CreateMultipartUpload of one object; its upload id.
HandlerResult<std::string> create_multipart_upload(const infra::ZibClient& client, std::string_view label,
                                                   std::string_view bucket, std::string_view key,
                                                   const platform::HttpHeaders& headers);

// The largest object one request may write: above it, a multipart upload.
inline constexpr std::uint64_t kSingleRequestLimit = 5ull << 30;

// 20 MiB up to 5 GiB, 50 MiB below 10 GiB, 100 MiB from 10 GiB on.
std::uint64_t transfer_part_size(std::uint64_t size);

}  // namespace zib::jovzib::handler::transfer
