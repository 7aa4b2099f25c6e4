#pragma once
// The download of one drive file to a local path. Bytes stream to a
// companion temporary file in the destination's folder with a running
// CRC-64; only a body of the listed length and CRC-64 is renamed over the
// destination, so a failed download leaves an existing file as it was.
// Large files may come in parallel 16 MiB ranges whose part files, named
// after the source, its entity tag, its size and the destination, survive
// an interrupted run and are reused by the next one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "handler_common/download_temp_file.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/range_data_file.hpp"
#include "handler_common/transfer_settings.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/operations/rate_limiter.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

struct RemoteFileVersion {
  std::string instance;
  std::string space;
  std::string file_path;
  std::string etag;         // sent as If-Match; may be empty
  std::uint64_t size = 0;
  std::uint64_t crc64 = 0;  // 0: none listed, no comparison
};

// The companion file of a whole-file download:
// "{folder}/.{name}.kelmor-tmp-{pid}-{16 hex digits}" beside `destination`.
inline constexpr handler_common::TempFileNaming kCompanionNaming{".", ".kelmor-tmp-"};

// Whole-file or ranged by size: ranged when `ranged_allowed` and the size
// reaches the settings' checkpoint threshold. The destination's folder
// must exist. A given `folder` is that folder, opened by a walk that stayed
// inside the destination tree: every file of the download is made in it by
// descriptor, never through the folder's path; without it the folder is
// opened as named. A given bar follows the download: a whole file's at the bytes
// received, a ranged one's advanced by each finished range in the settings'
// progress unit (its bytes, or one).
HighLevelResult<void> kelmor_download_file(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                           const std::filesystem::path& destination,
                                           const handler_common::TransferSettings& settings, bool ranged_allowed,
                                           const std::optional<std::string>& bandwidth_limit,
                                           const handler_common::ProgressHandle& progress = nullptr,
                                           handler_common::CompanionFolders* companions = nullptr,
                                           const platform::FolderHandle& folder = {});

// One request, streamed into a temporary file, verified, renamed; a given
// bar is put at the bytes received (a retry starts it again from nothing).
// The downloads of one batch share `companions` (named kCompanionNaming),
// so that each folder is read once for leftovers of killed runs; without
// it the download looks after its folder alone.
HighLevelResult<void> download_whole_file(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                          const std::filesystem::path& destination,
                                          domain::RateLimiter* limiter = nullptr,
                                          const handler_common::ProgressHandle& progress = nullptr,
                                          handler_common::CompanionFolders* companions = nullptr,
                                          const platform::FolderHandle& folder = {});

// Told of each range fetched in this run.
using RangeFetched = std::function<void(const handler_common::RangePart&)>;

// The ranged way: `concurrency` ranges of 16 MiB at once, each written in
// place into the download's data file "{base}.data" beside the
// destination; a finished range leaves the marker "{base}.part-{n}" with
// its CRC-64, which a rerun of the same download (same source, entity tag,
// size and destination) trusts instead of fetching the range again. The
// CRC-64 combined from the ranges is checked before the data file is
// renamed over the destination; markers go after success, stay on failure.
// A combined CRC-64 that differs from the listed one drops the ranges,
// which are fetched again as long as the client's retry budget lasts;
// `on_fetched` hears of each range once.
HighLevelResult<void> parallel_range_download(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                              const std::filesystem::path& destination, std::uint64_t concurrency,
                                              std::shared_ptr<domain::RateLimiter> limiter,
                                              const RangeFetched& on_fetched = {},
                                              const platform::FolderHandle& folder = {});

// The base path of one ranged download's files; "{base}.data".
std::filesystem::path range_download_base(const RemoteFileVersion& source,
                                          const std::filesystem::path& destination);
using handler_common::range_data_path;

}  // namespace zib::kelmor::handler
