/*
 * Covers the figures behind a du report: facts taken from a single key, running totals, the JSON
 * output and the monthly cost. Objects and prefixes are added to a ZibDuStats, a second one may be
 * merged in, and du_output_value or du_cost_estimate then reads the totals. Groups are computed
 * from the statistics and passed in through the options, so they must be taken after the last
 * merge.
 */
#include "zib/src/handler/listing_reports/du_report.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

using std::nullopt;

// The fourth field is left empty because no check here depends on it.
ListedObject du_object(std::string key, std::uint64_t size,
                    std::optional<std::string> modified = nullopt,
                    std::optional<std::string> storage_class = nullopt) {
  return ListedObject{std::move(key), size, std::move(modified), nullopt, std::move(storage_class)};
}

TEST(DuFacts, FileTypesGroupsAndTimes) {
  struct Type {
    std::string key, type;
  };
  // The type is the lower-cased text after the last dot of the final name. A leading dot counts,
  // so ".bashrc" gives "bashrc", while a trailing dot, no dot or a folder key gives "(none)".
  for (const auto& c : std::vector<Type>{{"a/b.TXT", "txt"},
                                         {"a/.bashrc", "bashrc"},
                                         {"a/b.", "(none)"},
                                         {"a/b", "(none)"},
                                         {"a/dir/", "(none)"}}) {
    EXPECT_EQ(du_file_type_of(c.key), c.type) << c.key;
  }
  const std::optional<std::string> photos = "photos/";
  // The group is the key's folder relative to the prefix, cut to the given depth: "2024/06" at
  // full depth, "2024" at 1 and "." at 0. A file directly below the prefix is also ".".
  EXPECT_EQ(du_directory_group("photos/2024/06/x.jpg", photos, nullopt), "2024/06");
  EXPECT_EQ(du_directory_group("photos/x.jpg", photos, nullopt), ".");
  EXPECT_EQ(du_directory_group("photos/2024/06/x.jpg", photos, 1), "2024");
  EXPECT_EQ(du_directory_group("photos/2024/06/x.jpg", photos, 0), ".");
  // A space in place of the T is accepted, and one second after the epoch is 1000 ms. The HTTP
  // date form below gives no time.
  EXPECT_EQ(du_last_modified_ms("1970-01-01 00:00:01Z"), 1000);
  EXPECT_EQ(du_last_modified_ms("Wed, 01 Jan 2025 00:00:00 GMT"), nullopt);
  // The limit is inclusive: 1000 passes and 1001 is refused.
  EXPECT_TRUE(validate_du_top_k(1000));
  EXPECT_EQ(*validate_du_top_k(1001).error().text(),
            "du --top-k must be less than or equal to 1000");
}

TEST(DuStatistics, CountsSamplesRequestIdsAndOutput) {
  ZibDuStats stats(1, true);
  stats.add_object("b", du_object("p/a.txt", 1025, "2020-01-01T00:00:00Z", "ia"), std::string("p/"),
                   nullopt);
  stats.add_object("b", du_object("p/d/b.txt", 1025, "bad time"), std::string("p/"), nullopt);
  stats.add_prefix("p/d/");
  // Names the same folder as the line above despite the missing slash, so it must not be counted
  // twice.
  stats.add_prefix("p/d");
  // Of 1030 ids the first 1024 fit and 6 are counted as omitted. The empty id that follows appears
  // in neither number.
  for (int i = 0; i < 1030; ++i) stats.push_request_id("r" + std::to_string(i));
  stats.push_request_id(std::string());
  EXPECT_EQ(stats.request_ids().size(), 1024u);
  EXPECT_EQ(stats.request_ids_omitted(), 6u);
  EXPECT_EQ(stats.manifest_items().size(), 2u);

  ZibDuStats other(1, false);
  other.add_prefix("p/d/");
  other.add_object("b", du_object("p/z.bin", 5),
                   std::string("p/"), nullopt);
  // The folder known to both sides still counts once, while files add up to 2 + 1 = 3.
  stats.merge(std::move(other));
  EXPECT_EQ(stats.stats().folders(), 1u);
  EXPECT_EQ(stats.stats().files(), 3u);

  DuOutputOptions options;
  options.path = "zib://b/p/";
  options.bucket = "b";
  options.prefix = "p/";
  options.human_readable = true;
  options.verbose = true;
  // Taken after the merge, so that p/z.bin joins p/a.txt in the "." group.
  options.groups = du_prefix_groups(stats);
  const auto value = du_output_value(stats, options);
  // 1025 + 1025 + 5 = 2055 bytes, and 2055 / 1024 rounds to 2.01 KiB.
  EXPECT_EQ(value["total_bytes"], 2055);
  EXPECT_EQ(value["human_readable"], "2.01 KiB");
  // The class name is upper-cased from "ia". Objects without a class, here two, are counted as
  // STANDARD.
  EXPECT_EQ(value["storage_classes"]["IA"]["object_count"], 1);
  EXPECT_EQ(value["storage_classes"]["STANDARD"]["object_count"], 2);
  EXPECT_EQ(value["groups"]["."]["object_count"], 2);
  const auto& diagnostics = value["diagnostics"];
  // Equal sizes: the smaller key wins the single largest slot.
  EXPECT_EQ(diagnostics["largest_objects"],
            nlohmann::json::array({{{"key", "p/a.txt"},
                                    {"last_modified", "2020-01-01T00:00:00Z"},
                                    {"size", 1025},
                                    {"storage_class", "IA"}}}));
  EXPECT_EQ(diagnostics["oldest_objects"].size(), 1u);
  EXPECT_EQ(diagnostics["traversal"]["bucket_mode"], "fns");
  EXPECT_EQ(diagnostics["traversal"]["delimiter"], "");
  // Both 1025-byte objects lie just above 1K; the 5-byte one belongs to a lower range.
  EXPECT_EQ(diagnostics["size_histogram"]["1K-1M"]["object_count"], 2);
  // No prices were set in the options, so the cost key is absent altogether.
  EXPECT_FALSE(value.contains("cost"));
}

TEST(DuCost, PricesAndEstimate) {
  const auto prices = parse_storage_prices({"ia=0.05"});
  ASSERT_TRUE(prices);
  // Class names are stored in upper case, matching the form used in the statistics.
  EXPECT_EQ(prices->at("IA"), 0.05);
  EXPECT_EQ(*parse_storage_prices({"STANDARD"}).error().text(),
            "--storage-price expects CLASS=PRICE, got 'STANDARD'");
  EXPECT_EQ(*parse_storage_prices({"IA=-1"}).error().text(),
            "--storage-price must be non-negative, got 'IA=-1'");

  ZibDuStats stats(10, false);
  // One gb is 2^30 bytes here, so this object gives exactly 1.0. STANDARD was not among the parsed
  // prices, so the expected 0.12 comes from a built-in price.
  stats.add_object("b", du_object("a", 1ull << 30), nullopt, nullopt);
  stats.add_object("b", du_object("c", 1, nullopt, "DEEP_COLD_ARCHIVE"), nullopt, nullopt);
  const auto cost = du_cost_estimate(stats, *prices, 0);
  EXPECT_EQ(cost["by_storage_class"]["STANDARD"]["gb"], 1.0);
  EXPECT_EQ(cost["by_storage_class"]["STANDARD"]["estimated_cny_month"], 0.12);
  // A class without a known price is still listed, but marked as not priced.
  EXPECT_EQ(cost["by_storage_class"]["DEEP_COLD_ARCHIVE"]["priced"], false);
  EXPECT_EQ(cost["currency"], "CNY");
}

}  // namespace
}  // namespace zib::jovzib::handler
