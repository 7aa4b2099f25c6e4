/*
 * Checks the disk-usage tallies and the monthly cost estimate built from them. The tally cases
 * feed DuFile records from one helper into DuStats accumulators and read back counts, samples and
 * maps, in one case after merging two partial accumulators into a total. The cost cases parse
 * CLASS=PRICE overrides, then combine class tallies, prices and old samples into JSON. The current
 * time is passed in, so results do not depend on the day of the run.
 */
#include "handler_common/du_stats.hpp"

#include <gtest/gtest.h>

#include "handler_common/storage_cost.hpp"

namespace zib::handler_common {
namespace {

// Type and class go through the same helpers the first test checks, so later assertions see
// normalised keys: "x/b.TXT" is tallied under "txt" and an empty class under "STANDARD". A missing
// time stays missing in the sample instead of becoming 0, which would make the file look like the
// oldest.
DuFile file(std::string path, std::uint64_t size, std::string storage_class = "",
            std::optional<std::int64_t> time_ms = std::nullopt) {
  DuFile f;
  f.size = size;
  f.file_type = du_file_type(path);
  f.group = ".";
  f.storage_class = du_storage_class(storage_class);
  f.sample = DuSample{path, size, time_ms, nlohmann::json{{"file_path", path}}};
  return f;
}

std::vector<std::string> paths(const std::vector<DuSample>& samples) {
  std::vector<std::string> out;
  for (const DuSample& s : samples) out.push_back(s.path);
  return out;
}

TEST(DuStats, BucketsTypesAndClasses) {
  // Upper bounds are inclusive: 1024 bytes still belong to "0-1K" and 1025 open the next bucket.
  // The pairs sit on both sides of each boundary, so an off-by-one shows up.
  const std::vector<std::pair<std::uint64_t, std::string>> buckets = {
      {0, "0-1K"},          {1024, "0-1K"},       {1025, "1K-1M"},     {1048576, "1K-1M"},
      {1048577, "1M-100M"}, {104857600, "1M-100M"}, {104857601, ">100M"}};
  for (const auto& [size, label] : buckets) EXPECT_EQ(du_size_bucket(size), label) << size;
  // The type is the lower-cased text after the last dot of the last path segment. In "a.b/c" the
  // dot belongs to a folder and does not count, while the leading dot of ".bashrc" does.
  const std::vector<std::pair<std::string, std::string>> types = {
      {"report.PDF", "pdf"}, {"a.tar.gz", "gz"}, {"README", "(none)"}, {"notes.", "(none)"},
      {"a/.bashrc", "bashrc"}, {"a.b/c", "(none)"}, {"a/dir/", "(none)"}};
  for (const auto& [path, type] : types) EXPECT_EQ(du_file_type(path), type) << path;
  EXPECT_EQ(du_storage_class(""), "STANDARD");
  EXPECT_EQ(du_storage_class("ia"), "IA");
}

TEST(DuStats, SamplesAreBoundedAndOrdered) {
  // The limit of 2 holds for the largest and the oldest list separately, so three files force each
  // list to leave one out.
  DuStats stats(2);
  stats.add_file(file("c", 5, "", 300));
  stats.add_file(file("b", 9, "", 100));
  stats.add_file(file("a", 9));
  // "a" and "b" tie at 9 bytes and are ordered by path, although "b" was added first; "c" with 5
  // bytes drops out.
  EXPECT_EQ(paths(stats.largest()), (std::vector<std::string>{"a", "b"}));
  // "a" has no time and cannot be ranked by age, so "c" at 300 takes the second place after "b" at
  // 100.
  EXPECT_EQ(paths(stats.oldest()), (std::vector<std::string>{"b", "c"}));
  DuStats none(0);
  none.add_file(file("a", 1, "", 5));
  EXPECT_TRUE(none.largest().empty());
  EXPECT_TRUE(none.oldest().empty());
}

TEST(DuStats, MergeCountsFoldersOnceAndAddsTallies) {
  DuStats total(10);
  DuStats part_a(10);
  DuStats part_b(10);
  part_a.add_file(file("x/a.txt", 10, "ia"));
  EXPECT_TRUE(part_a.add_folder("x/"));
  // Trailing slashes do not make a new folder: "x//" is "x/" again. A path of slashes alone names
  // no folder, so it is refused too.
  EXPECT_FALSE(part_a.add_folder("x//"));
  EXPECT_FALSE(part_a.add_folder("///"));
  part_b.add_file(file("x/b.TXT", 20));
  part_b.add_folder("x");
  part_b.add_folder("y/");
  total.merge(std::move(part_a));
  // Both parts saw folder "x", once as "x/" and once as "x". The merge must unite the folder sets
  // instead of adding their counts, which gives 2 folders (x and y) and not 3.
  total.merge(std::move(part_b));
  EXPECT_EQ(total.files(), 2u);
  EXPECT_EQ(total.folders(), 2u);
  EXPECT_EQ(total.total_bytes(), 30u);
  EXPECT_EQ(total.file_types().at("txt"), (Tally{2, 30}));
  EXPECT_EQ(total.storage_classes().at("IA"), (Tally{1, 10}));
  // The histogram keeps its four buckets even when empty; both files here fall into "0-1K".
  EXPECT_EQ(total.size_histogram().size(), 4u);
  EXPECT_EQ(total.size_histogram().at("0-1K"), (Tally{2, 30}));
  // The caller names the count field, and keys come out sorted, so comparing the dumped text is
  // stable.
  EXPECT_EQ(tally_map_json(total.storage_classes(), "file_count").dump(),
            R"({"IA":{"bytes":10,"file_count":1},"STANDARD":{"bytes":20,"file_count":1}})");
}

TEST(DuStats, CappedCategoriesOverflowIntoOther) {
  // No samples are kept, and at most two distinct categories are tracked by name.
  DuStats stats(0, 2);
  stats.add_file(file("a.x", 1));
  stats.add_file(file("b.y", 1));
  stats.add_file(file("c.z", 1));
  stats.add_file(file("d.x", 1));
  // "x" and "y" fill the cap, so "z" goes to "(other)", which is a third entry beyond the cap. The
  // later "d.x" still reaches "x", because a known category keeps counting after the cap is full.
  EXPECT_EQ(stats.file_types().size(), 3u);
  EXPECT_EQ(stats.file_types().at("(other)"), (Tally{1, 1}));
  EXPECT_EQ(stats.file_types().at("x"), (Tally{2, 2}));
}

TEST(StorageCost, PriceOverridesAndTheirErrors) {
  // Class names are upper-cased before they are stored, so "deep=1" and "DEEP=2" set the same
  // entry and the later one wins. Classes not mentioned keep their built-in price, as STANDARD
  // does.
  const std::vector<std::string> good = {"ia=0.05", "deep=1", "DEEP=2"};
  auto prices = parse_storage_prices(good);
  ASSERT_TRUE(prices);
  EXPECT_EQ(prices->at("IA"), 0.05);
  EXPECT_EQ(prices->at("DEEP"), 2.0);
  EXPECT_EQ(prices->at("STANDARD"), 0.12);
  // Each message quotes the whole argument as given. "inf" parses as a float and needs its own
  // finite check, separate from the literal and sign checks.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"STANDARD", "--storage-price expects CLASS=PRICE, got 'STANDARD'"},
      {"STANDARD=x", "invalid --storage-price 'STANDARD=x': invalid float literal"},
      {"STANDARD=", "invalid --storage-price 'STANDARD=': invalid float literal"},
      {"STANDARD=-1", "--storage-price must be non-negative, got 'STANDARD=-1'"},
      {"STANDARD=inf", "invalid --storage-price 'STANDARD=inf': price must be a finite number"},
  };
  for (const auto& [value, message] : bad) {
    const std::vector<std::string> one = {value};
    auto result = parse_storage_prices(one);
    ASSERT_FALSE(result) << value;
    EXPECT_EQ(*result.error().text(), message);
  }
}

TEST(StorageCost, EstimateRoundsAndFindsSavings) {
  // Times are in milliseconds, and 86'400'000 of them make a day; now is day 100, so sample ages
  // are plain day counts.
  const std::int64_t now = 100LL * 86'400'000;
  TallyMap classes = {{"STANDARD", {1, 1073741824}}, {"DEEP", {1, 536870912}}};
  const std::vector<DuSample> old = {DuSample{"a", 1, now - 91LL * 86'400'000, {}}};
  const CostNotes notes{"old standard", std::nullopt};
  const nlohmann::json cost =
      estimate_storage_cost(classes, builtin_storage_prices(), old, now, notes);
  // 1073741824 bytes are exactly 1 GB here, so the cost equals the unit price of 0.12.
  EXPECT_EQ(cost["by_storage_class"]["STANDARD"]["gb"], 1.0);
  EXPECT_EQ(cost["by_storage_class"]["STANDARD"]["estimated_cny_month"], 0.12);
  // DEEP has no built-in price. Its size is still reported, but it is marked unpriced and adds
  // nothing to the total.
  EXPECT_EQ(cost["by_storage_class"]["DEEP"]["priced"], false);
  EXPECT_EQ(cost["by_storage_class"]["DEEP"]["price_cny_per_gb_month"], 0.0);
  EXPECT_EQ(cost["by_storage_class"]["DEEP"]["gb"], 0.5);
  EXPECT_EQ(cost["estimated_total_cny_month"], 0.12);
  // A 91-day-old sample together with a STANDARD tally yields the first note; the absent second
  // note adds no entry.
  EXPECT_EQ(cost["savings_opportunities"], nlohmann::json::array({"old standard"}));

  // At 89 days the sample is too recent for the hint.
  const std::vector<DuSample> recent = {DuSample{"a", 1, now - 89LL * 86'400'000, {}}};
  EXPECT_TRUE(estimate_storage_cost(classes, builtin_storage_prices(), recent, now, notes)
                  ["savings_opportunities"].empty());
  // The sample is old enough again, but without any STANDARD bytes there is nothing to suggest.
  EXPECT_TRUE(estimate_storage_cost({{"IA", {1, 1}}}, builtin_storage_prices(), old, now, notes)
                  ["savings_opportunities"].empty());
  // Halves round away from zero for both signs.
  EXPECT_EQ(round_to_4_decimals(0.00005), 0.0001);
  EXPECT_EQ(round_to_4_decimals(-0.00005), -0.0001);
}

}  // namespace
}  // namespace zib::handler_common
