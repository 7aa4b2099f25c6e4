#pragma once

// The in-place way of a ranged download, shared by the drive and the
// object-storage clients. Every range is written at its offset into one
// data file beside the destination, sized to the whole object up front; a
// finished range leaves a small marker holding its CRC-64 in decimal. The
// whole file's CRC-64 is combined from the range CRCs, so the data this run
// fetched is neither copied nor read again: once it matches, the data file
// is renamed over the destination in one step and the markers go. A rerun
// of the same download (same data file, same size) reads back each range a
// marker vouches for and takes it up only when its bytes still give the
// marker's CRC-64; it fetches the other ranges. A data file created or
// resized now drops every marker.
// The names are fixed so that a rerun finds them, so nothing found under
// them is trusted blindly: a data file is taken up only when it is a regular
// file of this user (never through a link), created otherwise exclusively
// and private; markers are never written or read through a link, and the
// finished file keeps the permission bits of the file it replaces.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "handler_common/range_parts.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/folder_handle.hpp"

namespace zib::handler_common {

// One range's bytes, written at their offset of the data file through a
// 1 MiB buffer, counted and folded into a CRC-64. More bytes than the range
// holds, or fewer at the finish, fail as a length mismatch. The writers of
// one data file may share a lock: the file system lets one write into a
// file at a time, and a writer waiting for another inside the kernel spins
// on its processor, where on a lock of ours it sleeps.
class RangeWriter {
 public:
  RangeWriter(int fd, RangePart part, std::string label, std::mutex* file_lock = nullptr);
  RangeWriter(const RangeWriter&) = delete;
  RangeWriter& operator=(const RangeWriter&) = delete;

  // Forgets what an earlier attempt wrote: the next attempt starts over.
  void restart();
  platform::Expected<void, agent::CliError> write(std::string_view chunk);
  // Writes what is buffered and checks the length; the range's CRC-64.
  platform::Expected<std::uint64_t, agent::CliError> finish();

 private:
  platform::Expected<void, agent::CliError> flush();
  agent::CliError length_mismatch(std::uint64_t actual) const;

  int fd_;
  std::mutex* file_lock_;
  RangePart part_;
  std::string label_;
  std::string buffer_;
  std::uint64_t count_ = 0;    // bytes accepted from the body
  std::uint64_t flushed_ = 0;  // bytes on the file
  std::uint64_t crc_ = 0;
};

// Where one ranged download keeps its files: all in the destination's
// folder.
struct RangedDownloadFiles {
  std::filesystem::path data;
  std::function<std::filesystem::path(std::uint32_t number)> marker;
};

// Waits the shared retry back-off of the `attempt`th retry (from 0); true
// when a shutdown request cut the wait short.
bool wait_crc_retry_backoff(std::uint32_t attempt);

struct RangedDownloadJob {
  RangedDownloadFiles files;
  std::filesystem::path destination;
  // The destination's folder, opened by a walk that stayed inside the
  // destination tree: the data file, the markers and the final rename are
  // all made relative to it, never through the folder's path again. Unset,
  // the data file's folder is opened as named.
  platform::FolderHandle folder;
  std::uint64_t size = 0;
  std::uint32_t concurrency = 4;         // ranges in flight
  std::optional<std::uint64_t> crc64;    // the listed CRC-64, when there is one
  std::string label;                     // names the download in mismatch messages
  std::string crc_mismatch_prefix;       // "{prefix}local={n}, remote={n}"
  // How many times the ranges are fetched again when together they do not
  // give the listed CRC-64 (a range's bytes were spoiled on the way), as a
  // whole-object GET is sent again when its body fails the check. A
  // shutdown request ends the retries.
  std::uint32_t crc_retries = 0;
  // The back-off before the ranges are fetched again (`attempt` counts the
  // retries from 0); true when a shutdown request cut the wait short, which
  // ends the retries. By default the shared retry back-off, cut short by a
  // shutdown request; unset, they are fetched again at once.
  std::function<bool(std::uint32_t attempt)> crc_retry_wait = wait_crc_retry_backoff;
  // Called before each round of fetching with the bytes already held: the
  // ranges an earlier run finished on the first round, nothing on a round
  // that fetches every range again. A display starts there.
  std::function<void(std::uint64_t held_bytes)> on_round;
  // Called when a failed download keeps its data file for a rerun: the
  // file and the bytes of its finished ranges.
  std::function<void(const std::filesystem::path& data, std::uint64_t held_bytes)> on_kept;
};

// Sends one range's request and streams its body into the writer (restarted
// for every attempt); gives the writer's finish.
using RangeFetcher =
    std::function<platform::Expected<std::uint64_t, agent::CliError>(const RangePart&, RangeWriter&)>;

// Fetches the ranges the markers do not cover, `concurrency` at a time; the
// first failure stops the ranges not yet started and is returned, finished
// ranges keep their markers (with none finished, nothing can be resumed and
// the data file goes). A combined CRC-64 that differs from the listed
// one has every range fetched again, up to `crc_retries` times, after the
// job's back-off and unless a shutdown was requested; when it still differs,
// the data file and the markers are removed. The number of
// range fetches made.
platform::Expected<std::uint32_t, agent::CliError> run_ranged_download(const RangedDownloadJob& job,
                                                                       std::span<const RangePart> parts,
                                                                       const RangeFetcher& fetch);

// Refuses, before anything is planned or created, a download that the
// destination's file system cannot hold: an announced size above the space
// free there (what a data file of this download already holds counts as
// free) or above what a file can be. The error is "No space left on device"
// with the size and the free bytes.
platform::Expected<void, agent::CliError> check_room_for_ranged_download(const RangedDownloadJob& job);

// "{base}.data": the data file of a ranged download.
std::filesystem::path range_data_path(const std::filesystem::path& base);

}  // namespace zib::handler_common
