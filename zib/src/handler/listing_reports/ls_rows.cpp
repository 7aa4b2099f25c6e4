#include "zib/src/handler/listing_reports/ls_rows.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "handler_common/human_size.hpp"
#include "platform/json/json_or_null.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

ListingManifestItem named_item(std::string source, std::string_view key,
                               const std::optional<std::string>& prefix, std::string type) {
  ListingManifestItem item;
  item.source = std::move(source);
  item.relative_key = std::string(strip_key_prefix(key, prefix.value_or("")));
  item.item_type = std::move(type);
  return item;
}

}  // namespace

const std::vector<std::string>& default_ls_object_columns() {
  static const std::vector<std::string> columns{"entry_type", "key", "size", "last_modified",
                                                "storage_class"};
  return columns;
}

const std::vector<std::string>& default_ls_bucket_columns() {
  static const std::vector<std::string> columns{"name", "location", "bucket_type",
                                                "creation_date"};
  return columns;
}

void fold_directory_objects(std::vector<ListedObject>& objects, std::vector<std::string>& prefixes,
                            const std::optional<std::string>& listing_prefix) {
  std::set<std::string> named;
  std::vector<std::string> folders;
  for (auto& prefix : prefixes) {
    if (named.insert(prefix).second) folders.push_back(std::move(prefix));
  }
  const bool own_folder = listing_prefix && listing_prefix->ends_with('/');
  std::vector<ListedObject> kept;
  for (auto& object : objects) {
    if (own_folder && object.key == *listing_prefix) continue;
    if (named.contains(object.key)) continue;
    if (!object.key.empty() && object.key.ends_with('/')) {
      named.insert(object.key);
      folders.push_back(std::move(object.key));
      continue;
    }
    kept.push_back(std::move(object));
  }
  objects = std::move(kept);
  prefixes = std::move(folders);
}

std::vector<LsEntry> merge_ls_entries(std::vector<ListedObject> objects,
                                      std::vector<std::string> prefixes) {
  std::map<std::string, LsEntry> by_key;
  for (auto& object : objects) {
    LsEntry entry{object.key, std::move(object.last_modified), std::move(object.etag),
                  std::move(object.storage_class), "file", object.size};
    by_key.insert_or_assign(std::move(object.key), std::move(entry));
  }
  for (auto& prefix : prefixes) {
    LsEntry entry{prefix, std::nullopt, std::nullopt, std::nullopt, "directory", 0};
    by_key.insert_or_assign(std::move(prefix), std::move(entry));
  }
  std::vector<LsEntry> entries;
  entries.reserve(by_key.size());
  for (auto& [key, entry] : by_key) entries.push_back(std::move(entry));
  return entries;
}

namespace {

// The stable ascending sort of ls by one field, for entries and for the
// listed objects alike; false for a field ls does not sort by.
template <typename Row>
bool sort_rows_by_field(std::vector<Row>& rows, std::string_view name) {
  if (name == "key" || name == "name") {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
  } else if (name == "size") {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.size < b.size; });
  } else if (name == "mtime" || name == "last-modified") {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.last_modified.value_or("") < b.last_modified.value_or("");
    });
  } else {
    return false;
  }
  return true;
}

}  // namespace

platform::Expected<void, agent::CliError> sort_ls_entries(std::vector<LsEntry>& entries,
                                                          const std::optional<std::string>& field) {
  const std::string name = field.value_or("key");
  if (!sort_rows_by_field(entries, name)) {
    return platform::Unexpected(agent::CliError::validation(
        "unsupported ls sort field '" + name + "': expected key, size, or last-modified"));
  }
  return {};
}

void sort_listed_objects(std::vector<ListedObject>& objects, const std::optional<std::string>& field) {
  (void)sort_rows_by_field(objects, field.value_or("key"));
}

std::vector<std::string> parse_ls_columns(const std::optional<std::string>& text,
                                          const std::vector<std::string>& defaults) {
  if (!text) return defaults;
  const std::string_view trimmed = platform::trim_unicode_whitespace(*text);
  std::vector<std::string> columns;
  std::size_t start = 0;
  while (start <= trimmed.size()) {
    const auto comma = trimmed.find(',', start);
    const auto piece = platform::trim_unicode_whitespace(
        trimmed.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!piece.empty()) columns.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return columns.empty() ? defaults : columns;
}

std::uint32_t ls_page_size(std::uint32_t shown, std::uint32_t wanted) {
  const std::uint32_t left = wanted > shown ? wanted - shown : 0;
  return std::min<std::uint32_t>(left, 1000);
}

nlohmann::json ls_entry_row(const LsEntry& entry, bool human_readable) {
  nlohmann::json row = {{"entry_type", entry.entry_type}, {"key", entry.key}};
  row["size"] = human_readable
                    ? nlohmann::json(handler_common::human_size(
                          entry.size, handler_common::SizeUnitCeiling::TiB))
                    : nlohmann::json(entry.size);
  // Every row carries every member, a missing text as null, so a folder row
  // has the same columns as an object row.
  row["last_modified"] = platform::json_or_null(entry.last_modified);
  row["etag"] = platform::json_or_null(entry.etag);
  row["storage_class"] = platform::json_or_null(entry.storage_class);
  return row;
}

std::vector<nlohmann::json> ls_entry_rows(const std::vector<LsEntry>& entries,
                                          bool human_readable) {
  std::vector<nlohmann::json> rows;
  rows.reserve(entries.size());
  for (const auto& entry : entries) rows.push_back(ls_entry_row(entry, human_readable));
  return rows;
}

ListingManifestItem listing_directory_entry(std::string_view bucket, std::string_view key,
                                            const std::optional<std::string>& prefix) {
  return named_item("zib://" + std::string(bucket) + "/" + std::string(key), key, prefix,
                    "directory");
}

ListingManifestItem listing_version_entry(std::string_view bucket,
                                          const std::optional<std::string>& prefix,
                                          std::string_view key, std::string_view version_id) {
  auto item = named_item(version_source_uri(bucket, key, version_id), key, prefix, "version");
  item.version_id = std::string(version_id);
  return item;
}

ListingManifestItem listing_bucket_entry(std::string_view name,
                                         const std::optional<std::string>& creation_date) {
  ListingManifestItem item;
  item.source = "zib://" + std::string(name);
  item.relative_key = std::string(name);
  item.last_modified = creation_date;
  item.item_type = "bucket";
  return item;
}

ListingKeyEntry listing_key_entry(std::string_view key) {
  return {std::string(key), !key.empty() && key.ends_with('/')};
}

ListingManifestItem object_listing_item(std::string_view bucket,
                                        const std::optional<std::string>& prefix,
                                        const ListedObject& object) {
  return listing_manifest_item_for_object(bucket, prefix, object);
}

}  // namespace zib::jovzib::handler
