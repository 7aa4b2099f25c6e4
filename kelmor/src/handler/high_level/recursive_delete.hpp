#pragma once
// Bottom-up delete of a drive folder tree: every file first, then the
// folders from the deepest level up, each run sent concurrently. An item
// left out by --include/--exclude, or whose delete failed, keeps every
// folder above it: such a folder is never deleted (the service would take
// the kept item with it) and shows as skipped. A folder the service does
// not know is a failed row, unless this run deleted something below it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handler_common/progress.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "kelmor/src/handler/batch/rm_plan.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// The entries of a listed tree: its files in listing order, then its
// folders.
std::vector<PlannedDelete> tree_delete_items(const RemoteTree& tree);

// Files in listing order, then every folder below `folder_path` (paths
// without a trailing "/").
HighLevelResult<std::vector<PlannedDelete>> list_recursive_delete_items(const domain::KelmorClient& client,
                                                                        const std::string& instance,
                                                                        const std::string& space,
                                                                        const std::string& folder_path,
                                                                        std::uint64_t list_concurrency);

// What a bottom-up delete of `folder_path` works through: the listed
// entries below it and the folder itself (not the space root), deepest
// first, each once.
std::vector<PlannedDelete> bottom_up_delete_plan(std::vector<PlannedDelete> listed, std::string_view folder_path);

// The entries of `plan` a bottom-up delete removes when every delete
// succeeds.
std::vector<PlannedDelete> bottom_up_deletes(const std::vector<PlannedDelete>& plan, const Pattern& include,
                                             const Pattern& exclude);

// Deletes a drive folder whose contents were deleted before it; a folder
// the service no longer knows (one that only existed through its files)
// counts as deleted.
HighLevelResult<void> delete_emptied_folder(const domain::KelmorClient& client, const std::string& instance,
                                            const std::string& space, const std::string& folder_path);

// True when `path` lies strictly below `folder` ("" is the space root).
bool path_is_below(std::string_view path, std::string_view folder);

// Rows "delete_file" and "delete_folder"; the bar ticks once per item.
void delete_items_bottom_up(const domain::KelmorClient& client, const std::string& instance,
                            const std::string& space, std::vector<PlannedDelete> items,
                            const Pattern& include, const Pattern& exclude, std::uint64_t batch_concurrency,
                            BatchReport& report, const handler_common::ProgressHandle& progress = nullptr);

}  // namespace zib::kelmor::handler
