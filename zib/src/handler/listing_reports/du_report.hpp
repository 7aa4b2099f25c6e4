#pragma once

// The statistics and output of object-storage du: every listed object
// feeds the shared DuStats engine (capped categories, bounded samples),
// the service request ids are kept up to 1024, and the result object with
// its optional cost estimate and diagnostics is built here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "handler_common/du_stats.hpp"
#include "handler_common/storage_cost.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/listing/listing.hpp"

namespace zib::jovzib::handler {

inline constexpr std::size_t kDuCategoryLimit = 1024;
inline constexpr std::size_t kDuRequestIdLimit = 1024;
inline constexpr std::uint64_t kDuTopKLimit = 1000;

platform::Expected<void, agent::CliError> validate_du_top_k(std::uint64_t top_k);
// Built-in prices with each "CLASS=PRICE" applied in order.
platform::Expected<handler_common::StoragePrices, agent::CliError> parse_storage_prices(
    const std::vector<std::string>& values);

// "(none)" or the lower-cased text after the last "." of the file name.
std::string du_file_type_of(std::string_view key);
// The directory components below the target prefix, at most `max_depth`
// of them, joined by "/"; "." when none remain.
std::string du_directory_group(std::string_view key, const std::optional<std::string>& prefix,
                               std::optional<std::uint64_t> max_depth);
// Milliseconds since 1970 of an RFC 3339 text (" " or "t" accepted for "T").
std::optional<std::int64_t> du_last_modified_ms(std::string_view text);

class ZibDuStats {
 public:
  ZibDuStats(std::uint64_t top_k, bool keep_manifest);

  void add_object(std::string_view bucket, const ListedObject& object,
                  const std::optional<std::string>& prefix, std::optional<std::uint64_t> max_depth);
  void add_prefix(std::string_view prefix);
  void push_request_id(const std::optional<std::string>& request_id);
  void merge(ZibDuStats&& other);

  const handler_common::DuStats& stats() const { return stats_; }
  const std::vector<std::string>& request_ids() const { return request_ids_; }
  std::uint64_t request_ids_omitted() const { return request_ids_omitted_; }
  const std::vector<ListingManifestItem>& manifest_items() const { return manifest_items_; }

 private:
  handler_common::DuStats stats_;
  std::vector<std::string> request_ids_;
  std::uint64_t request_ids_omitted_ = 0;
  std::vector<ListingManifestItem> manifest_items_;
  bool keep_manifest_;
};

// The "cost" value: priced classes, total, savings notes and disclaimer.
nlohmann::json du_cost_estimate(const ZibDuStats& stats,
                                const handler_common::StoragePrices& prices,
                                std::int64_t now_ms);
// The "groups" value.
nlohmann::json du_prefix_groups(const ZibDuStats& stats);

struct DuOutputOptions {
  std::string path;  // as typed
  std::string bucket;
  std::optional<std::string> prefix;
  bool human_readable = false;
  bool verbose = false;
  std::optional<nlohmann::json> groups;
  std::optional<nlohmann::json> cost;
  std::optional<std::string> manifest_path;
  bool hierarchical_bucket = false;
  bool listed_hierarchically = false;
  std::uint64_t prefix_concurrency = 1;
};

nlohmann::json du_output_value(const ZibDuStats& stats, const DuOutputOptions& options);

}  // namespace zib::jovzib::handler
