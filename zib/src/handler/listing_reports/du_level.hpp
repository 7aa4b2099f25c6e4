#pragma once

// One level of du: the pages of one prefix listed with the delimiter "/",
// their objects added to fresh statistics, their folders counted, and the
// child prefixes du scans next.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infra/client/zib_client.hpp"
#include "zib/src/handler/listing_reports/du_report.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

struct ListingLevelSplit {
  std::vector<ListedObject> objects;  // directory markers taken out
  std::vector<std::string> folder_prefixes;
  std::vector<std::string> child_prefixes;
};

// The prefix with exactly one trailing "/"; "" stays "".
std::string with_trailing_slash(std::string_view prefix);

// Common prefixes become folders and children, directory-marker objects
// folders only; the level's own prefix and repeats are left out.
ListingLevelSplit split_listing_level(const std::vector<std::string>& common_prefixes,
                                      std::vector<ListedObject> objects,
                                      std::string_view level_prefix);

struct DuLevelOptions {
  std::uint64_t top_k = 10;
  bool keep_manifest = false;
  std::optional<std::uint64_t> max_depth;
};

struct DuLevel {
  ZibDuStats stats;
  std::vector<std::string> child_prefixes;
};

HandlerResult<DuLevel> scan_du_level(const infra::ZibClient& client, std::string_view bucket,
                                     std::string_view level_prefix,
                                     const std::optional<std::string>& target_prefix,
                                     const DuLevelOptions& options);

}  // namespace zib::jovzib::handler
