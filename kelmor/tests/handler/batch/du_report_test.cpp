/*
 * Checks how listed files are grouped, counted, merged and turned into the usage report and its
 * cost estimate. Files go into separate statistics through build_du_report, merge_du_stats joins
 * them, and du_report_value renders the total.
 */
#include "kelmor/src/handler/batch/du_report.hpp"

#include <gtest/gtest.h>

namespace zib::kelmor::handler {
namespace {

// An empty storage class is reported as STANDARD, as the largest_files check below shows.
ListedFile file(std::string path, std::int64_t size, std::string storage_class = "",
                std::int64_t updated_at = 0) {
  ListedFile f;
  f.file_path = std::move(path);
  f.size = size;
  f.storage_class = std::move(storage_class);
  f.updated_at = updated_at;
  return f;
}

TEST(DriveDu, GroupsBelowTheTarget) {
  EXPECT_EQ(du_group("photos/2024/a.jpg", "photos", 1u), "2024");
  EXPECT_EQ(du_group("photos/b.jpg", "photos", 1u), "b.jpg");
  // Depth 0 puts everything into the single group ".", while no depth at all keeps the whole path
  // below the target.
  EXPECT_EQ(du_group("photos/2024/a.jpg", "photos", 0u), ".");
  EXPECT_EQ(du_group("photos/2024/a.jpg", "photos/", std::nullopt), "2024/a.jpg");
  // A path outside the target is grouped by its own first segment.
  EXPECT_EQ(du_group("other/x", "photos", 1u), "other");
  EXPECT_EQ(du_group("x", "", 2u), "x");
}

TEST(DriveDu, CountsMergesAndReports) {
  DriveDuStats total = init_size_buckets(2);
  DriveDuStats part = init_size_buckets(2);
  build_du_report(part, file("photos/2024/a.jpg", 5, "ia", 1000), "i", "s", "photos", 1u);
  // A negative size counts as 0 bytes, but the file itself is still counted.
  build_du_report(part, file("photos/b.PNG", -5), "i", "s", "photos", 1u);
  part.stats.add_folder("photos/2024/");
  DriveDuStats other = init_size_buckets(2);
  build_du_report(other, file("photos/2024/c.jpg", 9, "", 500), "i", "s", "photos", 1u);
  // Same folder as in the other part, written without "/"; after the merge it must count once.
  other.stats.add_folder("photos/2024");
  merge_du_stats(total, std::move(part));
  merge_du_stats(total, std::move(other));

  EXPECT_EQ(total.stats.files(), 3u);
  EXPECT_EQ(total.stats.folders(), 1u);
  // 5 + 0 + 9 bytes.
  EXPECT_EQ(total.stats.total_bytes(), 14u);
  ASSERT_EQ(total.manifest_items.size(), 3u);
  EXPECT_EQ(total.manifest_items[0],
            (ManifestItem{"du", "kelmor://i/s/photos/2024/a.jpg", {}, 5, {}, {}}));

  cli::DuArgs options;
  options.human_readable = true;
  options.max_depth = 1;
  agent::GlobalArgs args = agent::global_args_default();
  args.verbose = true;
  const nlohmann::json report =
      du_report_value(args, DuTarget{"i", "s", "photos"}, total, options, std::nullopt, std::nullopt, 0);
  EXPECT_EQ(report["target"], "kelmor://i/s/photos");
  EXPECT_EQ(report["total_size"], 14);
  EXPECT_EQ(report["human_readable"], "14 B");
  // b.PNG lies directly under the target, so it forms a group of its own; 2024 holds 5 + 9 = 14
  // bytes.
  EXPECT_EQ(report["groups"].dump(),
            R"({"2024":{"bytes":14,"file_count":2},"b.PNG":{"bytes":0,"file_count":1}})");
  // The class was given as "ia": keys are upper-cased here, while file extensions are lower-cased.
  EXPECT_EQ(report["storage_classes"]["IA"]["file_count"], 1);
  EXPECT_EQ(report["diagnostics"]["file_types"]["png"]["file_count"], 1);
  EXPECT_EQ(report["diagnostics"]["size_histogram"].size(), 4u);
  EXPECT_EQ(report["diagnostics"]["largest_files"].dump(),
            R"([{"file_path":"photos/2024/c.jpg","size":9,"storage_class":"STANDARD","updated_at":500},)"
            R"({"file_path":"photos/2024/a.jpg","size":5,"storage_class":"IA","updated_at":1000}])");
  // b.PNG has update time 0, which means unknown and must not win as the oldest; 500 comes before
  // 1000.
  EXPECT_EQ(report["diagnostics"]["oldest_files"][0]["file_path"], "photos/2024/c.jpg");
  // A concurrency of 0 is reported as 1.
  EXPECT_EQ(report["diagnostics"]["traversal"]["prefix_concurrency"], 1);
  EXPECT_FALSE(report.contains("cost"));
}

TEST(DriveDu, EmptySpaceAndCost) {
  DriveDuStats empty = init_size_buckets(10);
  const nlohmann::json report = du_report_value(agent::global_args_default(), DuTarget{"i", "s", ""},
                                                empty, cli::DuArgs{}, std::nullopt, std::nullopt, 4);
  // Without the verbose and human-readable options those keys are absent, and an empty folder
  // leaves no trailing "/" on the target.
  EXPECT_EQ(report.dump(),
            R"({"files":0,"folders":0,"storage_classes":{},"target":"kelmor://i/s","total_bytes":0,"total_size":0})");

  DriveDuStats stats = init_size_buckets(10);
  // 1073741824 bytes is 1024^3, one unit of the price table, so the estimate equals the monthly
  // STANDARD price. Updated at 1 ms and judged at day 100, the file is old enough for the savings
  // hint.
  build_du_report(stats, file("a", 1073741824, "", 1), "i", "s", "", std::nullopt);
  const nlohmann::json cost = estimate_storage_cost(stats, handler_common::builtin_storage_prices(),
                                                    100LL * 86'400'000);
  EXPECT_EQ(cost["estimated_total_cny_month"], 0.12);
  EXPECT_EQ(cost["savings_opportunities"][0],
            "STANDARD 中存在较旧文件样本，可结合访问日志评估转 IA/归档的生命周期规则。");
}

TEST(DriveDu, PaginationAndPageSize) {
  // A page never asks for more than 1000, nor for more than remains: 1200 - 1000 = 200.
  EXPECT_EQ(page_limit(0, 5000), 1000);
  EXPECT_EQ(page_limit(1000, 1200), 200);
  const agent::Pagination cursor = list_page_cursor(std::string(""), 7);
  // An empty marker means the listing has ended.
  EXPECT_EQ(cursor.next_marker, std::nullopt);
  EXPECT_EQ(cursor.total_returned, 7u);
  EXPECT_EQ(list_page_cursor(std::string("m"), 1).next_marker, "m");
}

}  // namespace
}  // namespace zib::kelmor::handler
