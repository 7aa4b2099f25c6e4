/*
 * Turns listed drive files into usage statistics and then into a JSON report. Each file adds to
 * the running totals and leaves one manifest item, and statistics gathered separately can be
 * merged before the report is made. Samples get their JSON view while files are counted, so the
 * report only copies the views of the largest and oldest ones. The paging helpers at the end do
 * not touch the statistics.
 */
#include "kelmor/src/handler/batch/du_report.hpp"

#include <algorithm>

#include "handler_common/human_size.hpp"
#include "kelmor/src/handler/batch/manifest_rows.hpp"

namespace zib::kelmor::handler {

namespace hc = handler_common;

namespace {

constexpr std::string_view kCountMember = "file_count";

nlohmann::json sample_view(const hc::DuSample& sample, const std::string& storage_class) {
  nlohmann::json view{{"file_path", sample.path}, {"size", sample.size},
                      {"storage_class", storage_class}};
  // A file with no known time gets no "updated_at" member at all.
  if (sample.time_ms) view["updated_at"] = *sample.time_ms;
  return view;
}

nlohmann::json sample_list(const std::vector<hc::DuSample>& samples) {
  nlohmann::json list = nlohmann::json::array();
  // This relies on build_du_report having filled in the view before the sample was added.
  for (const hc::DuSample& sample : samples) list.push_back(sample.view);
  return list;
}

std::string target_text(const DuTarget& target) {
  std::string text = "kelmor://" + target.instance;
  if (!target.space.empty()) text += "/" + target.space;
  if (!target.path.empty()) text += "/" + target.path;
  return text;
}

}  // namespace

DriveDuStats init_size_buckets(std::uint64_t top_k) { return DriveDuStats(top_k); }

std::string du_group(std::string_view file_path, std::string_view target_path,
                     std::optional<std::uint32_t> max_depth) {
  // An absent depth does not equal 0, so it passes this test and means no limit below.
  if (max_depth == 0u) return ".";
  std::string prefix(target_path);
  // The closing slash keeps target "logs" from cutting the front off "logs2/a.txt". A file path
  // that does not start with the prefix keeps its full text.
  if (!prefix.empty() && !prefix.ends_with('/')) prefix += '/';
  std::string_view relative = file_path;
  if (relative.starts_with(prefix)) relative.remove_prefix(prefix.size());
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  std::string group;
  std::uint32_t taken = 0;
  std::size_t start = 0;
  // Empty segments from doubled slashes are skipped and do not use up depth. For target "logs" and
  // file "logs/2024//a.txt", depth 1 gives "2024" and depth 2 gives "2024/a.txt". With no depth,
  // the group is the whole relative path.
  while (start < relative.size() && (!max_depth || taken < *max_depth)) {
    const std::size_t slash = relative.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? relative.size() : slash;
    if (end > start) {
      if (!group.empty()) group += '/';
      group.append(relative.substr(start, end - start));
      ++taken;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return group.empty() ? "." : group;
}

void build_du_report(DriveDuStats& stats, const ListedFile& file, std::string_view instance,
                     std::string_view space, std::string_view target_path,
                     std::optional<std::uint32_t> max_depth) {
  // A plain cast would turn a size of -1 into the largest 64-bit value and swamp the totals.
  const std::uint64_t size = file.size < 0 ? 0 : static_cast<std::uint64_t>(file.size);
  // An item is stored for each counted file, whether or not a manifest was asked for, so memory
  // grows with the listing.
  stats.manifest_items.push_back(new_listing_entry(
      "du",
      "kelmor://" + std::string(instance) + "/" + std::string(space) + "/" + file.file_path,
      std::nullopt, file));
  hc::DuFile counted;
  counted.size = size;
  counted.file_type = hc::du_file_type(file.file_path);
  counted.group = du_group(file.file_path, target_path, max_depth);
  counted.storage_class = hc::du_storage_class(file.storage_class);
  counted.sample.path = file.file_path;
  counted.sample.size = size;
  // A time of 0 or less is taken as unknown and left unset.
  if (file.updated_at > 0) counted.sample.time_ms = file.updated_at;
  // The view copies the path, size, time and storage class, so it has to be built after they are
  // set.
  counted.sample.view = sample_view(counted.sample, counted.storage_class);
  stats.stats.add_file(counted);
}

void merge_du_stats(DriveDuStats& total, DriveDuStats&& part) {
  total.stats.merge(std::move(part.stats));
  total.manifest_items.insert(total.manifest_items.end(),
                              std::make_move_iterator(part.manifest_items.begin()),
                              std::make_move_iterator(part.manifest_items.end()));
  // The move iterators leave moved-from items in the vector; clearing drops them. The part's
  // statistics have been handed over too, so it should not be counted into again.
  part.manifest_items.clear();
}

nlohmann::json estimate_storage_cost(const DriveDuStats& stats, const StoragePrices& prices,
                                     std::int64_t now_ms) {
  static const hc::CostNotes kNotes{
      "STANDARD 中存在较旧文件样本，可结合访问日志评估转 IA/归档的生命周期规则。", std::nullopt};
  return hc::estimate_storage_cost(stats.stats.storage_classes(), prices, stats.stats.oldest(),
                                   now_ms, kNotes);
}

nlohmann::json du_report_value(const agent::GlobalArgs& args, const DuTarget& target,
                               const DriveDuStats& stats, const cli::DuArgs& options,
                               const std::optional<nlohmann::json>& cost,
                               const std::optional<std::string>& manifest_path,
                               std::uint64_t list_concurrency) {
  const hc::DuStats& s = stats.stats;
  // "total_size" and "total_bytes" carry the same number under two names.
  nlohmann::json report{
      {"target", target_text(target)},
      {"files", s.files()},
      {"folders", s.folders()},
      {"total_size", s.total_bytes()},
      {"total_bytes", s.total_bytes()},
      {"storage_classes", hc::tally_map_json(s.storage_classes(), kCountMember)},
  };
  if (options.human_readable) {
    report["human_readable"] = hc::human_size(s.total_bytes(), hc::SizeUnitCeiling::PiB);
  }
  // Groups are listed here only when a depth was given. The verbose diagnostics show the same
  // tally as "directories" regardless of depth.
  if (options.max_depth) report["groups"] = hc::tally_map_json(s.groups(), kCountMember);
  // The cost and the manifest path each need both the option and a value; a value passed without
  // its option is ignored.
  if (options.cost && cost) report["cost"] = *cost;
  if (options.manifest_path && manifest_path) report["manifest_path"] = *manifest_path;
  // In the traversal block only "prefix_concurrency" depends on the call, and a value of 0 is
  // shown as 1. The other members are fixed text and numbers.
  if (args.verbose) {
    report["diagnostics"] = nlohmann::json{
        {"file_types", hc::tally_map_json(s.file_types(), kCountMember)},
        {"directories", hc::tally_map_json(s.groups(), kCountMember)},
        {"size_histogram", hc::tally_map_json(s.size_histogram(), kCountMember)},
        {"storage_classes", hc::tally_map_json(s.storage_classes(), kCountMember)},
        {"largest_files", sample_list(s.largest())},
        {"oldest_files", sample_list(s.oldest())},
        {"traversal",
         {{"streaming", true},
          {"page_size", 1000},
          {"prefix_concurrency", std::max<std::uint64_t>(list_concurrency, 1)},
          {"delimiter", "/"},
          {"memory_model", "O(category_count + top_k + manifest_items)"}}},
    };
  }
  return report;
}

agent::Pagination list_page_cursor(const std::optional<std::string>& next_marker,
                                   std::uint64_t total_returned) {
  agent::Pagination pagination;
  // An empty marker is treated like an absent one, so it is not reported as a next page.
  if (next_marker && !next_marker->empty()) pagination.next_marker = *next_marker;
  pagination.total_returned = total_returned;
  return pagination;
}

std::int32_t page_limit(std::uint64_t returned, std::int32_t max_keys) {
  // The returned count is capped before the cast, so a huge value cannot turn negative. With max
  // keys 2500, 0 returned gives a page of 1000 and 2000 returned gives 500. Once the maximum is
  // reached the result is 0 or less: 10 returned of 5 gives -5.
  const std::int64_t remaining =
      static_cast<std::int64_t>(max_keys) -
      static_cast<std::int64_t>(std::min<std::uint64_t>(returned, INT32_MAX));
  // The difference can fall below the 32-bit range when max keys is very negative, so it is
  // clamped before narrowing.
  const std::int64_t clamped = std::max<std::int64_t>(remaining, INT32_MIN);
  return static_cast<std::int32_t>(std::min<std::int64_t>(clamped, 1000));
}

}  // namespace zib::kelmor::handler
