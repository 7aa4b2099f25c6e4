#pragma once
// The deletion phase of `sync --delete`: entries of the destination that
// the source lacks, files first and then drive folders from the deepest
// level up, each run sent concurrently. A folder that still holds an entry
// that stays (left out by a filter, or whose delete failed) is never
// deleted: its row is "skipped".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/common/batch_report.hpp"

namespace zib::kelmor::handler {

// Items whose operation is exactly "delete-extra-folder", and the others;
// both in input order.
std::pair<std::vector<ManifestItem>, std::vector<ManifestItem>> partition_delete_extra_folder_items(
    std::vector<ManifestItem> items);

// The path an item's entry has for ordering and containment: the path of a
// kelmor:// text, or a local path with "\" turned into "/".
std::string sync_delete_item_path(const std::string& source);

// Sends the deletes of one run (at most `batch_concurrency` at once, 0
// counting as 1) and records a row per item; returns how many succeeded.
// Folder items with an entry of `kept` below them are skipped; failed
// items join `kept`.
std::uint64_t sync_delete_extraneous(const domain::KelmorClient& client, std::vector<ManifestItem> items,
                                     std::uint64_t batch_concurrency, BatchReport& report,
                                     std::vector<std::string>& kept);

// The whole phase in its order: `kept_entries` are destination entries
// (kelmor:// texts or local paths) that stay, e.g. those a filter left out.
std::uint64_t run_sync_deletions(const domain::KelmorClient& client, std::vector<ManifestItem> items,
                                 std::uint64_t batch_concurrency, BatchReport& report,
                                 const std::vector<std::string>& kept_entries);

}  // namespace zib::kelmor::handler
