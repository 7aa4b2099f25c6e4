#pragma once

// The manifest rows of a recursive delete: one row per planned delete, in
// plan order, each naming the deleted file or folder by its kelmor:// URI.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::kelmor::handler {

// One delete that the recursive-delete planner chose: a path inside the
// space, as the planner produced it.
struct PlannedDelete {
  bool is_folder = false;
  std::string path;
};

// "kelmor://{instance}/{space}/{path}", joined unchanged (no escaping, no
// slash clean-up).
inline std::string kelmor_delete_source(std::string_view instance, std::string_view space,
                                        std::string_view path) {
  std::string uri = "kelmor://";
  uri.append(instance).append("/").append(space).append("/").append(path);
  return uri;
}

// The rows for the target's instance and space. `ManifestItem` is the
// manifest row of the transfer layer (operation, source, destination,
// size, etag, crc64); destination, etag and crc64 stay empty and size is 0.
template <typename ManifestItem>
std::vector<ManifestItem> delete_manifest_items(std::string_view instance, std::string_view space,
                                                const std::vector<PlannedDelete>& planned) {
  std::vector<ManifestItem> items;
  items.reserve(planned.size());
  for (const PlannedDelete& entry : planned) {
    ManifestItem item{};
    item.operation = entry.is_folder ? "delete_folder" : "delete_file";
    item.source = kelmor_delete_source(instance, space, entry.path);
    item.destination = std::nullopt;
    item.size = 0;
    item.etag = std::nullopt;
    item.crc64 = std::nullopt;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace zib::kelmor::handler
