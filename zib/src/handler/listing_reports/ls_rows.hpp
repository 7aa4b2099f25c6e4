#pragma once

// The rows of ls (objects and common prefixes of one level, merged,
// sorted, cut to columns) and the listing-manifest items of things known
// only by name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/listing/listing.hpp"

namespace zib::jovzib::handler {

struct LsEntry {
  std::string key;
  std::optional<std::string> last_modified;
  std::optional<std::string> etag;
  std::optional<std::string> storage_class;
  std::string entry_type;  // "file" or "directory"
  std::uint64_t size = 0;
  bool operator==(const LsEntry&) const = default;
};

const std::vector<std::string>& default_ls_object_columns();
const std::vector<std::string>& default_ls_bucket_columns();

// The objects and prefixes of one listed level, each folder named once and
// never inside itself: a directory object (a key ending in "/") of the
// folder listed (`listing_prefix` ending in "/") is dropped, one whose key is
// already a prefix is dropped, and any other becomes a prefix after those
// listed; the prefixes keep their first place, repeats dropped. Keys are
// compared exactly as listed.
void fold_directory_objects(std::vector<ListedObject>& objects, std::vector<std::string>& prefixes,
                            const std::optional<std::string>& listing_prefix);

// Objects then prefixes by key (a later one replaces an earlier one), in
// key order.
std::vector<LsEntry> merge_ls_entries(std::vector<ListedObject> objects,
                                      std::vector<std::string> prefixes);
// "key"/"name", "size", "mtime"/"last-modified"; stable and ascending.
platform::Expected<void, agent::CliError> sort_ls_entries(std::vector<LsEntry>& entries,
                                                          const std::optional<std::string>& field);
// The listed objects in the order of the same field, so that the "objects"
// of JSON output follow --sort as the table and CSV rows do; a field that
// sort_ls_entries refuses leaves them as they are.
void sort_listed_objects(std::vector<ListedObject>& objects, const std::optional<std::string>& field);
std::vector<std::string> parse_ls_columns(const std::optional<std::string>& text,
                                          const std::vector<std::string>& defaults);
std::uint32_t ls_page_size(std::uint32_t shown, std::uint32_t wanted);
nlohmann::json ls_entry_row(const LsEntry& entry, bool human_readable);
std::vector<nlohmann::json> ls_entry_rows(const std::vector<LsEntry>& entries,
                                          bool human_readable);

ListingManifestItem listing_directory_entry(std::string_view bucket, std::string_view key,
                                            const std::optional<std::string>& prefix);
ListingManifestItem listing_version_entry(std::string_view bucket,
                                          const std::optional<std::string>& prefix,
                                          std::string_view key, std::string_view version_id);
ListingManifestItem listing_bucket_entry(std::string_view name,
                                         const std::optional<std::string>& creation_date);

// A listed key and whether it names a directory (non-empty, ending in "/").
struct ListingKeyEntry {
  std::string key;
  bool directory = false;
  bool operator==(const ListingKeyEntry&) const = default;
};
ListingKeyEntry listing_key_entry(std::string_view key);
inline ListingKeyEntry listing_key_entry(const ListedObject& object) {
  return listing_key_entry(object.key);
}
// The object row of a listed object.
ListingManifestItem object_listing_item(std::string_view bucket,
                                        const std::optional<std::string>& prefix,
                                        const ListedObject& object);

}  // namespace zib::jovzib::handler
