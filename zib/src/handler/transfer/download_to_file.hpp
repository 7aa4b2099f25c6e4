#pragma once

// Download of one object to a local file. A HEAD gives the size, the
// CRC-64 and the ETag; every GET is pinned to that ETag ("if-match"), so an
// object that changes mid-download fails with a conflict instead of mixing
// two versions. The body goes to a companion file beside the destination,
// is checked by length and CRC-64, and only then renamed over the
// destination in one step: a failed download never harms the old file.
// Large objects with resumable transfers on are fetched as concurrent
// byte ranges written in place into one data file beside the destination;
// each finished range leaves a marker with its CRC-64 that a later run of
// the same download (same source, ETag, size and destination) trusts, and
// the whole CRC-64 is combined from the ranges' before the one rename.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "handler_common/companion_folders.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/range_data_file.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/http/http_headers.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler::transfer {

struct DownloadItem {
  std::string source;  // "zib://bucket/key", as the user wrote it
  std::string bucket;
  std::string key;
  std::filesystem::path destination;
  handler_common::OverwriteStrategy overwrite = handler_common::OverwriteStrategy::Force;
  bool checkpoint = false;                  // ranged download allowed
  std::uint64_t checkpoint_threshold = 0;   // ranged from this size on
  std::uint32_t multipart_concurrency = 4;  // ranges in flight
  // The range size; unset, the size ladder of `download_range_size`.
  std::optional<std::uint64_t> range_size;
  // When set, the destination's folders are made below this folder only.
  std::optional<std::filesystem::path> within;
  // Moved as the bytes arrive, when set.
  handler_common::ProgressHandle progress;
  // Shared by the downloads of one batch; unset, the download looks after
  // its own folder alone.
  handler_common::CompanionFolders* companions = nullptr;
  // Where the note on bytes kept for a resume goes: the run's error stream;
  // none, no note.
  std::ostream* notes = nullptr;
};

struct DownloadResult {
  bool skipped = false;
  bool ranged = false;
  std::uint64_t bytes_written = 0;
  std::uint32_t range_parts = 0;
  std::uint32_t ranges_fetched = 0;  // the rest were reused from an earlier run
  std::optional<std::uint16_t> status_code;
  platform::HttpHeaders headers;  // of the one GET's answer
};

// 20 MiB up to 5 GiB, 50 MiB below 10 GiB, 100 MiB from 10 GiB on.
std::uint64_t download_range_size(std::uint64_t size);

// The companion base of a ranged download, named by the source, the ETag,
// the size and the destination, so parts of another object never match.
std::filesystem::path ranged_download_base(const std::filesystem::path& destination, std::string_view source,
                                           std::string_view etag, std::uint64_t size);

HandlerResult<DownloadResult> download_object_to_file(const infra::ZibClient& client, const DownloadItem& item);

}  // namespace zib::jovzib::handler::transfer
