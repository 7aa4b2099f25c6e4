#pragma once
// The deletion phase of `sync --delete`: entries of the destination that
// the source lacks, files first and then drive folders from the deepest
// level up, each run sent concurrently. A folder that still holds an entry
// that stays (left out by a filter, or whose delete failed) is never
// deleted: its row is "skipped".
#include <cstdint>
#include <string>
#include <vector>

#include "handler_common/progress.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// What the planning of the phase reads: the two endpoints (names already
// resolved), whether --force was given and the destination as typed (which
// --confirm names), the filters, and how listings run and show.
struct SyncDeleteRequest {
  std::string source;
  std::string destination;
  bool force = false;
  std::string typed_destination;
  bool include_parent = false;
  Pattern include;
  Pattern exclude;
  std::uint64_t list_concurrency = 4;
  bool listing_echo = false;
};

// The planned deletions, deepest first ("delete-extra" for files,
// "delete-extra-folder" for drive folders), and the destination entries
// that the source lacks but that stay because a filter leaves them out.
// With --include-parent only the synced folder below the destination
// (its name is the source's last segment) is compared, never its siblings.
struct SyncDeletePlan {
  std::vector<ManifestItem> deletions;
  std::vector<std::string> kept;
};

// Lists both sides and plans. Only the destination is ever planned: drive
// files and folders, or local files (local folders are never removed).
// Nothing is planned without --force: a confirmation at a terminal (-y, or
// "yes" at the prompt) lets the transfer run, but never the deletions.
HighLevelResult<SyncDeletePlan> plan_sync_delete(const domain::KelmorClient& client,
                                                 const SyncDeleteRequest& request);

// The same planning without the --force check and without progress: what a
// forced run would be given (a dry run counts from it).
HighLevelResult<SyncDeletePlan> plan_sync_extras(const domain::KelmorClient& client,
                                                 const SyncDeleteRequest& request);

// The planned deletions a run carries out when none of them fails: every
// file, and every folder that holds no entry of `plan.kept`, deepest first.
std::vector<ManifestItem> deletions_that_go(const SyncDeletePlan& plan);

// Carries the plan out under the bar "jov-kelmor sync delete-extra" and
// returns how many deletions succeeded.
std::uint64_t run_sync_delete(const domain::KelmorClient& client, const SyncDeletePlan& plan,
                              std::uint64_t batch_concurrency, BatchReport& report, bool show_progress);

// The whole phase in its order: `kept_entries` are destination entries
// (kelmor:// texts or local paths) that stay, e.g. those a filter left out.
std::uint64_t run_sync_deletions(const domain::KelmorClient& client, std::vector<ManifestItem> items,
                                 std::uint64_t batch_concurrency, BatchReport& report,
                                 const std::vector<std::string>& kept_entries,
                                 const handler_common::ProgressHandle& progress = nullptr);

}  // namespace zib::kelmor::handler
