#include "zib/src/handler/listing_reports/du_report.hpp"

#include <chrono>

#include "platform/text/ascii_case.hpp"
#include "handler_common/human_size.hpp"
#include "platform/time/parse.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

constexpr std::string_view kOldStandardNote =
    "STANDARD 中存在较旧对象样本，可结合访问日志评估转 IA/归档的生命周期规则。";
constexpr std::string_view kUnknownClassNote =
    "部分对象缺少 storage_class，成本估算使用 0 单价，请补充 --storage-price 后复算。";

std::string_view trim_slashes(std::string_view text) {
  while (text.starts_with('/')) text.remove_prefix(1);
  while (text.ends_with('/')) text.remove_suffix(1);
  return text;
}

nlohmann::json sample_list(const std::vector<handler_common::DuSample>& samples) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& sample : samples) list.push_back(sample.view);
  return list;
}

}  // namespace

platform::Expected<void, agent::CliError> validate_du_top_k(std::uint64_t top_k) {
  if (top_k <= kDuTopKLimit) return {};
  return platform::Unexpected(
      agent::CliError::validation("du --top-k must be less than or equal to 1000"));
}

platform::Expected<handler_common::StoragePrices, agent::CliError> parse_storage_prices(
    const std::vector<std::string>& values) {
  return handler_common::parse_storage_prices(values);
}

std::string du_file_type_of(std::string_view key) {
  const auto slash = key.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return "(none)";
  return platform::ascii_lower(name.substr(dot + 1));
}

std::string du_directory_group(std::string_view key, const std::optional<std::string>& prefix,
                               std::optional<std::uint64_t> max_depth) {
  std::string_view target = prefix ? std::string_view(*prefix) : std::string_view{};
  while (target.starts_with('/')) target.remove_prefix(1);
  if (key.starts_with(target)) key.remove_prefix(target.size());
  const std::string_view rest = trim_slashes(key);
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= rest.size()) {
    const auto slash = rest.find('/', start);
    components.push_back(rest.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  components.pop_back();  // the file name
  if (max_depth && components.size() > *max_depth) components.resize(*max_depth);
  if (components.empty()) return ".";
  std::string group;
  for (const auto component : components) {
    if (!group.empty()) group += '/';
    group += component;
  }
  return group;
}

std::optional<std::int64_t> du_last_modified_ms(std::string_view text) {
  std::string normalized(text);
  if (normalized.size() > 10 && (normalized[10] == ' ' || normalized[10] == 't')) {
    normalized[10] = 'T';
  }
  const auto time = platform::parse_rfc3339(normalized);
  if (!time) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
}

ZibDuStats::ZibDuStats(std::uint64_t top_k, bool keep_manifest)
    : stats_(top_k, kDuCategoryLimit), keep_manifest_(keep_manifest) {}

void ZibDuStats::add_object(std::string_view bucket, const ListedObject& object,
                            const std::optional<std::string>& prefix,
                            std::optional<std::uint64_t> max_depth) {
  if (keep_manifest_) {
    manifest_items_.push_back(listing_manifest_item_for_object(bucket, prefix, object));
  }
  handler_common::DuFile file;
  file.size = object.size;
  file.file_type = du_file_type_of(object.key);
  file.group = du_directory_group(object.key, prefix, max_depth);
  file.storage_class = handler_common::du_storage_class(object.storage_class.value_or(""));
  ListedObject shown = object;
  shown.storage_class = file.storage_class;
  file.sample.path = object.key;
  file.sample.size = object.size;
  file.sample.time_ms =
      object.last_modified ? du_last_modified_ms(*object.last_modified) : std::nullopt;
  file.sample.view = du_object_entry(shown);
  stats_.add_file(file);
}

void ZibDuStats::add_prefix(std::string_view prefix) { stats_.add_folder(prefix); }

void ZibDuStats::push_request_id(const std::optional<std::string>& request_id) {
  if (!request_id || request_id->empty()) return;
  if (request_ids_.size() < kDuRequestIdLimit) {
    request_ids_.push_back(*request_id);
  } else {
    ++request_ids_omitted_;
  }
}

void ZibDuStats::merge(ZibDuStats&& other) {
  stats_.merge(std::move(other.stats_));
  request_ids_omitted_ += other.request_ids_omitted_;
  for (auto& id : other.request_ids_) push_request_id(std::move(id));
  for (auto& item : other.manifest_items_) manifest_items_.push_back(std::move(item));
  other.request_ids_.clear();
  other.manifest_items_.clear();
  other.request_ids_omitted_ = 0;
}

nlohmann::json du_cost_estimate(const ZibDuStats& stats,
                                const handler_common::StoragePrices& prices,
                                std::int64_t now_ms) {
  return handler_common::estimate_storage_cost(
      stats.stats().storage_classes(), prices, stats.stats().oldest(), now_ms,
      {std::string(kOldStandardNote), std::string(kUnknownClassNote)});
}

nlohmann::json du_prefix_groups(const ZibDuStats& stats) {
  return handler_common::tally_map_json(stats.stats().groups(), "object_count");
}

nlohmann::json du_output_value(const ZibDuStats& stats, const DuOutputOptions& options) {
  const auto& s = stats.stats();
  nlohmann::json value = {
      {"path", options.path},
      {"bucket", options.bucket},
      {"prefix", options.prefix ? nlohmann::json(*options.prefix) : nlohmann::json(nullptr)},
      {"object_count", s.files()},
      {"directory_count", s.folders()},
      {"total_bytes", s.total_bytes()},
      {"storage_classes", handler_common::tally_map_json(s.storage_classes(), "object_count")},
  };
  if (options.human_readable) {
    value["human_readable"] =
        handler_common::human_size(s.total_bytes(), handler_common::SizeUnitCeiling::TiB);
  }
  if (options.groups) value["groups"] = *options.groups;
  if (options.cost) value["cost"] = *options.cost;
  if (options.manifest_path) value["manifest_path"] = *options.manifest_path;
  if (options.verbose) {
    const bool tree = options.listed_hierarchically;
    value["diagnostics"] = {
        {"file_types", handler_common::tally_map_json(s.file_types(), "object_count")},
        {"directories", handler_common::tally_map_json(s.groups(), "object_count")},
        {"size_histogram", handler_common::tally_map_json(s.size_histogram(), "object_count")},
        {"storage_classes", handler_common::tally_map_json(s.storage_classes(), "object_count")},
        {"largest_objects", sample_list(s.largest())},
        {"oldest_objects", sample_list(s.oldest())},
        {"service_request_ids", stats.request_ids()},
        {"service_request_ids_omitted", stats.request_ids_omitted()},
        {"limits",
         {{"category_buckets", kDuCategoryLimit},
          {"service_request_ids", kDuRequestIdLimit},
          {"overflow_bucket", handler_common::kOtherCategory}}},
        {"traversal",
         {{"streaming", true},
          {"page_size", 1000},
          {"prefix_concurrency",
           tree ? std::max<std::uint64_t>(1, options.prefix_concurrency) : 1},
          {"bucket_mode", options.hierarchical_bucket ? "hns" : "fns"},
          {"delimiter", tree ? "/" : ""},
          {"memory_model",
           "O(category_bucket_limit + top_k + optional_manifest_items + request_id_limit)"}}},
    };
  }
  return value;
}

}  // namespace zib::jovzib::handler
