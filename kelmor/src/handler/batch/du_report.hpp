#pragma once

// The drive's `du` on top of the shared statistics: how one listed file is
// counted (manifest item, group by leading segments below the target), the
// report object that `du` prints, and the pagination and page size of the
// listing commands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "agent/global_args.hpp"
#include "handler_common/du_stats.hpp"
#include "handler_common/storage_cost.hpp"
#include "kelmor/src/cli/du_options.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/listing/listed_entries.hpp"

namespace zib::kelmor::handler {

using handler_common::parse_storage_prices;
using handler_common::StoragePrices;

// The statistics of one listing task, with the manifest items of the files
// it counted.
struct DriveDuStats {
  handler_common::DuStats stats;
  std::vector<ManifestItem> manifest_items;

  explicit DriveDuStats(std::uint64_t top_k) : stats(top_k) {}
};

// Empty statistics with the four size ranges and the sample limit.
DriveDuStats init_size_buckets(std::uint64_t top_k);

// The group of a file: its first `max_depth` segments below the target
// (the file's own name counts), "." with max depth 0 or nothing left.
std::string du_group(std::string_view file_path, std::string_view target_path,
                     std::optional<std::uint32_t> max_depth);

// Counts one listed file.
void build_du_report(DriveDuStats& stats, const ListedFile& file, std::string_view instance,
                     std::string_view space, std::string_view target_path,
                     std::optional<std::uint32_t> max_depth);

void merge_du_stats(DriveDuStats& total, DriveDuStats&& part);

nlohmann::json estimate_storage_cost(const DriveDuStats& stats, const StoragePrices& prices,
                                     std::int64_t now_ms);

struct DuTarget {
  std::string instance;
  std::string space;
  std::string path;
};

nlohmann::json du_report_value(const agent::GlobalArgs& args, const DuTarget& target,
                               const DriveDuStats& stats, const cli::DuArgs& options,
                               const std::optional<nlohmann::json>& cost,
                               const std::optional<std::string>& manifest_path,
                               std::uint64_t list_concurrency);

agent::Pagination list_page_cursor(const std::optional<std::string>& next_marker,
                                   std::uint64_t total_returned);

// The next `ls` page size: max keys minus returned, at most 1000.
std::int32_t page_limit(std::uint64_t returned, std::int32_t max_keys);

}  // namespace zib::kelmor::handler
