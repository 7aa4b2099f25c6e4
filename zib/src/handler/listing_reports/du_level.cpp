#include "zib/src/handler/listing_reports/du_level.hpp"

#include <set>
#include <utility>

#include "zib/src/domain/object/listing_pagers.hpp"

namespace zib::jovzib::handler {

std::string with_trailing_slash(std::string_view prefix) {
  prefix = trim_slashes_back(prefix);
  if (prefix.empty()) return {};
  return std::string(prefix) + "/";
}

ListingLevelSplit split_listing_level(const std::vector<std::string>& common_prefixes,
                                      std::vector<ListedObject> objects,
                                      std::string_view level_prefix) {
  const std::string level = with_trailing_slash(level_prefix);
  ListingLevelSplit split;
  std::set<std::string> taken;
  for (const auto& common : common_prefixes) {
    std::string prefix = with_trailing_slash(common);
    if (prefix.empty() || prefix == level || !taken.insert(prefix).second) continue;
    split.folder_prefixes.push_back(prefix);
    split.child_prefixes.push_back(std::move(prefix));
  }
  for (auto& object : objects) {
    const bool marker = object.key.ends_with('/') &&
                        object.key.find_first_not_of('/') != std::string::npos;
    if (!marker) {
      split.objects.push_back(std::move(object));
      continue;
    }
    std::string prefix = with_trailing_slash(object.key);
    if (prefix != level && taken.insert(prefix).second) {
      split.folder_prefixes.push_back(std::move(prefix));
    }
  }
  return split;
}

HandlerResult<DuLevel> scan_du_level(const infra::ZibClient& client, std::string_view bucket,
                                     std::string_view level_prefix,
                                     const std::optional<std::string>& target_prefix,
                                     const DuLevelOptions& options) {
  DuLevel level{ZibDuStats(options.top_k, options.keep_manifest), {}};
  const std::optional<std::string> prefix =
      level_prefix.empty() ? std::nullopt : std::optional<std::string>(level_prefix);
  auto listed = domain::for_each_listing_page(
      client, bucket, prefix, std::string("/"),
      [&](domain::ListObjectsPage& page) -> domain::ClientResult<void> {
        level.stats.push_request_id(page.request_id);
        auto split =
            split_listing_level(page.common_prefixes, std::move(page.objects), level_prefix);
        for (const auto& object : split.objects) {
          level.stats.add_object(bucket, object, target_prefix, options.max_depth);
        }
        for (const auto& folder : split.folder_prefixes) level.stats.add_prefix(folder);
        for (auto& child : split.child_prefixes) level.child_prefixes.push_back(std::move(child));
        return {};
      });
  if (!listed) return platform::Unexpected(std::move(listed).error());
  return level;
}

}  // namespace zib::jovzib::handler
