#include "zib/src/handler/listing/listing.hpp"

#include <array>

#include "platform/json/json_or_null.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::handler {

std::vector<const nlohmann::json*> extract_list_items(const nlohmann::json& value,
                                                      const Keys& keys) {
  return domain::list_item_refs(value, keys);
}

std::optional<std::string> json_string_field(const nlohmann::json& value, const Keys& keys) {
  return domain::json_string_field(value, domain::AliasSpan(keys));
}

ListingManifest count_listing_item_types(std::vector<ListingManifestItem> items) {
  ListingManifest manifest;
  for (const auto& item : items) {
    ++manifest.item_count;
    if (item.item_type == "object" || item.item_type == "version") ++manifest.object_count;
    if (item.item_type == "directory") ++manifest.directory_count;
    manifest.total_bytes += item.size;
  }
  manifest.items = std::move(items);
  return manifest;
}

std::optional<std::string> find_json_string_field(const nlohmann::json& value,
                                                  std::string_view name) {
  if (value.is_array()) {
    for (const auto& element : value) {
      if (auto found = find_json_string_field(element, name)) return found;
    }
    return std::nullopt;
  }
  if (!value.is_object()) return std::nullopt;
  const std::string wanted = platform::ascii_lower(name);
  for (const auto& [key, member] : value.items()) {
    if (member.is_string() && platform::ascii_lower(key) == wanted) {
      return member.get<std::string>();
    }
    if (auto found = find_json_string_field(member, name)) return found;
  }
  return std::nullopt;
}

void push_unique_string(std::vector<std::string>& list, std::string_view text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
}

nlohmann::json du_object_entry(const ListedObject& object) {
  nlohmann::json entry = {{"key", object.key}, {"size", object.size}};
  if (object.last_modified) entry["last_modified"] = *object.last_modified;
  if (object.storage_class) entry["storage_class"] = *object.storage_class;
  return entry;
}

nlohmann::json listed_object_json(const ListedObject& object) {
  return nlohmann::json{{"key", object.key},
                        {"size", object.size},
                        {"last_modified", platform::json_or_null(object.last_modified)},
                        {"etag", platform::json_or_null(object.etag)},
                        {"storage_class", platform::json_or_null(object.storage_class)}};
}

}  // namespace zib::jovzib::handler
