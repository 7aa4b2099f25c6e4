#pragma once

// Upload of one local file to an object. Small files go as one PUT whose
// body streams from the file (opened again for every attempt). Large files,
// or any non-empty file at or above the checkpoint threshold with
// checkpoints on, go as a multipart upload: its parts are sent
// concurrently, each hashed from disk ahead of its send without being
// held, and a checkpoint file records every finished part so that an interrupted upload resumes
// with the parts the service still holds. An empty file always goes as one
// PUT: a multipart upload of no parts cannot be completed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "agent/envelope.hpp"
#include "platform/fs/file_identity.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/transfer/item_settings.hpp"

namespace zib::jovzib::handler::transfer {

struct UploadItem {
  std::string source;  // local path as the user wrote it
  std::string bucket;
  std::string key;
  TransferItemSettings settings;
  // Where the bytes are read: the source itself, or the file held open
  // below the batch's source root (settings.source_root).
  std::filesystem::path read_from{};
};

struct UploadResult {
  bool skipped = false;
  bool multipart = false;
  std::uint32_t parts_sent = 0;  // the rest were kept from an earlier run
  std::optional<agent::Envelope> response;
  // The file that was read, when it was held below the batch's source root.
  std::optional<platform::FileIdentity> sent_file;
};

bool upload_is_multipart(std::uint64_t size, bool checkpoint, std::uint64_t threshold);

// SHA-256 (hex) of [offset, offset + length) of a file, read 1 MiB at a
// time; to the end of the file without a length or when it ends first.
HandlerResult<std::string> file_range_sha256(const std::filesystem::path& path, std::uint64_t offset,
                                             std::optional<std::uint64_t> length);

HandlerResult<UploadResult> upload_local_file(const infra::ZibClient& client, const UploadItem& item);

}  // namespace zib::jovzib::handler::transfer
