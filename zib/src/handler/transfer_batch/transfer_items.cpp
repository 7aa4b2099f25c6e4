/*
 * Works out what a transfer moves and where to, from listed objects or from a walk of a local
 * folder. A relative key is cut from the source, given a parent name if asked, and joined below
 * the destination; the same key then drives the filters, the manifest rows and the search for
 * extra destination files. Links met in a walk travel apart from the items and end as skipped
 * rows. A last check compares an item with its destination, so that sync can leave out what is
 * already there.
 */
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "agent/error.hpp"
#include "handler_common/home_path.hpp"
#include "handler_common/passed_over_label.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/local/local_paths.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace fs = std::filesystem;

namespace {

using agent::CliError;
using platform::Unexpected;

CliError outside_root() {
  return CliError::validation("failed to derive relative path: prefix not found");
}

std::string with_include_parent(std::string relative,
                                const std::optional<std::string>& include_parent) {
  if (!include_parent) return relative;
  return join_key_path(*include_parent, relative);
}

struct FileFacts {
  std::uint64_t size = 0;
  struct timespec mtime {};
};

// stat follows links, so a link gives the size and time of its target. Any failure gives none, not
// just a missing file; the sync check takes a destination without facts as one to copy.
std::optional<FileFacts> facts_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileFacts{static_cast<std::uint64_t>(info.st_size), info.st_mtim};
}

PlanResult<FileFacts> source_facts(const std::string& path) {
  auto facts = facts_of(path);
  if (!facts) {
    // errno is still the one left by stat in facts_of, so no call that may change it can go
    // between the two.
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "read metadata " + path)));
  }
  return *facts;
}

// Why a listed key cannot be written below a local destination: it would
// leave the folder, or its bytes are not UTF-8 and so have no faithful
// local name (two such keys would meet under one name holding U+FFFD).
std::optional<CliError> local_key_refusal(std::string_view destination, std::string_view relative_key) {
  // The checks concern local names, so a remote destination passes here with whatever key it gets.
  if (is_remote_text(destination)) return std::nullopt;
  if (!platform::is_valid_utf8(relative_key)) {
    return CliError::validation("refusing key that is not valid UTF-8: it cannot become a local file name");
  }
  // Joined just to learn whether the key stays below the folder; the path itself is built again by
  // destination_for_relative_key.
  auto joined = join_under_local_root(fs::path(std::string(destination)), relative_key);
  if (!joined) return std::move(joined).error();
  return std::nullopt;
}

// The destination of `relative_key` below a local folder or remote prefix.
PlanResult<std::string> destination_for_relative_key(std::string_view destination,
                                                     std::string_view relative_key) {
  if (!is_remote_text(destination)) {
    auto joined = join_under_local_root(fs::path(std::string(destination)), relative_key);
    if (!joined) return Unexpected(std::move(joined).error());
    // An empty key stands for the folder itself. Appending an empty component ends the path with a
    // separator, which marks it as a folder.
    if (relative_key.empty()) *joined /= "";
    return handler_common::path_to_text(*joined);
  }
  auto uri = parse_zib_uri(destination, true);
  if (!uri) return Unexpected(std::move(uri).error());
  // A destination that names a bucket without a key counts as an empty prefix.
  return "zib://" + uri->bucket + "/" + join_key_path(uri->key.value_or(""), relative_key);
}

}  // namespace

// A key that cannot become a local name does not end the plan: the item carries the reason in
// refused and later fails as a row, while the other objects go on. An error is returned only when
// the destination itself cannot be worked out for an accepted key.
PlanResult<TransferItem> derive_transfer_destination(
    std::string_view source_bucket, std::string_view source_prefix, std::string_view destination,
    const std::optional<std::string>& include_parent, ListedObject object) {
  TransferItem item;
  item.relative_key =
      with_include_parent(std::string(strip_key_prefix(object.key, source_prefix)), include_parent);
  item.source = "zib://" + std::string(source_bucket) + "/" + object.key;
  if (auto refusal = local_key_refusal(destination, item.relative_key)) {
    item.refused = refusal->text() ? *refusal->text() : agent::fmt_cli_error(*refusal);
    // A plain join without the check made above, meant for display. Test refused before using this
    // destination for file access.
    item.destination = handler_common::path_to_text(fs::path(std::string(destination)) / item.relative_key);
  } else {
    auto target = destination_for_relative_key(destination, item.relative_key);
    if (!target) return Unexpected(std::move(target).error());
    item.destination = std::move(*target);
  }
  item.etag = std::move(object.etag);
  item.last_modified = std::move(object.last_modified);
  item.size = object.size;
  return item;
}

// Compares whole path components, not characters: below "/data/in" the file "/data/in/a/b.txt"
// gives "a/b.txt", while "/data/inbox/x" is an error because "inbox" is not "in". The comparison
// is on the text of the paths and resolves neither links nor "..", so root and file must be
// spelled alike, as they are when the file comes from a walk of that root.
PlanResult<std::string> local_relative_key(const fs::path& source_root, const fs::path& file,
                                           const std::optional<std::string>& include_parent) {
  auto root_it = source_root.begin();
  auto file_it = file.begin();
  for (; root_it != source_root.end(); ++root_it) {
    if (root_it->empty()) continue;  // trailing separator of the root
    if (file_it == file.end() || *file_it != *root_it) return Unexpected(outside_root());
    ++file_it;
  }
  fs::path rest;
  for (; file_it != file.end(); ++file_it) rest /= *file_it;
  std::string relative = handler_common::path_to_text(rest);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return with_include_parent(std::move(relative), include_parent);
}

// Unlike the remote case there is no refused item here: a key that cannot be joined below the
// destination is returned as an error, which ends the caller's plan.
PlanResult<TransferItem> derive_sync_destination(const fs::path& source_root, fs::path file,
                                                 std::string_view destination,
                                                 const std::optional<std::string>& include_parent) {
  auto relative = local_relative_key(source_root, file, include_parent);
  if (!relative) return Unexpected(std::move(relative).error());
  TransferItem item;
  item.relative_key = std::move(*relative);
  item.source = handler_common::path_to_text(file);
  auto target = destination_for_relative_key(destination, item.relative_key);
  if (!target) return Unexpected(std::move(target).error());
  item.destination = std::move(*target);
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  // A size that cannot be read is planned as 0 and does not stop the plan. The sync check does not
  // rely on it, as it reads the facts of a local source again.
  item.size = ec ? 0 : size;
  return item;
}

namespace {

PlanResult<SortedKeyStore> collect_local_relative_keys(
    const fs::path& source_root, const std::optional<std::string>& include_parent,
    const std::vector<fs::path>& files) {
  SortedKeyStore keys;
  for (const auto& file : files) {
    auto relative = local_relative_key(source_root, file, include_parent);
    if (!relative) return Unexpected(std::move(relative).error());
    keys.insert(*relative);
  }
  // Sealed after the last insert and before the store is handed out for lookups.
  keys.seal();
  return keys;
}

}  // namespace

// The parent name is settled before the walk, so a source that cannot give one fails early. One
// file or link without a relative key gives up the whole plan instead of returning a part of it.
PlanResult<SourceItems> plan_local_source_items(const fs::path& source, std::string_view destination,
                                                bool include_parent) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    return Unexpected(CliError::validation("source is not a directory: " +
                                           handler_common::path_to_text(source)));
  }
  auto prefix = include_parent_prefix(handler_common::path_to_text(source), include_parent);
  if (!prefix) return Unexpected(std::move(prefix).error());
  auto tree = walk_local_files(source);
  if (!tree) return Unexpected(std::move(tree).error());
  SourceItems planned;
  planned.items.reserve(tree->files.size());
  for (auto& file : tree->files) {
    auto item = derive_sync_destination(source, std::move(file), destination, *prefix);
    if (!item) return Unexpected(std::move(item).error());
    planned.items.push_back(std::move(*item));
  }
  for (const auto& link : tree->links) {
    // Links get their relative key with the same parent name as files, so one filter pattern
    // treats both alike.
    auto relative = local_relative_key(source, link.path, *prefix);
    if (!relative) return Unexpected(std::move(relative).error());
    planned.links.push_back({std::move(*relative), handler_common::path_to_text(link.path), link.kind});
  }
  return planned;
}

SourceItems kept_by_filters(SourceItems source, const std::optional<std::string>& include,
                            const std::optional<std::string>& exclude) {
  std::erase_if(source.items, [&](const TransferItem& item) {
    return !passes_include_exclude(item.relative_key, include, exclude);
  });
  // Links are filtered too; otherwise a link the user excluded would still show up as skipped.
  std::erase_if(source.links, [&](const SkippedLink& link) {
    return !passes_include_exclude(link.relative_key, include, exclude);
  });
  return source;
}

// The steps have no destination and no number yet; with_skipped_links assigns the action ids.
std::vector<TransferManifestItem> skipped_link_steps(const std::vector<SkippedLink>& links) {
  std::vector<TransferManifestItem> steps;
  steps.reserve(links.size());
  for (const auto& link : links) {
    TransferManifestItem step;
    step.operation = std::string(handler_common::passed_over_label(link.kind));
    step.relative_key = link.relative_key;
    step.source = link.path;
    steps.push_back(std::move(step));
  }
  return steps;
}

// Numbers the link steps after the highest id in use, not after the count, so gaps in the plan
// cannot cause a duplicate. Ids 1, 2 and 5 with two links give 6 and 7, and item_count grows by
// two.
TransferPlan with_skipped_links(TransferPlan plan, const std::vector<SkippedLink>& links) {
  std::uint64_t next = 0;
  for (const auto& item : plan.items) next = std::max(next, item.action_id);
  for (auto& step : skipped_link_steps(links)) {
    step.action_id = ++next;
    step.schema_version = kReportSchemaVersion;
    plan.items.push_back(std::move(step));
    ++plan.item_count;
  }
  return plan;
}

void record_skipped_links(BatchReport& report, const std::vector<SkippedLink>& links) {
  for (const auto& link : links) {
    // The label is the one skipped_link_steps uses, so report row and manifest step name the same
    // operation.
    report.record_skipped(std::string(handler_common::passed_over_label(link.kind)), link.path, std::nullopt);
  }
}

PlanResult<std::vector<LocalDeleteAction>> find_local_extra_files(
    const fs::path& destination_root, const SortedKeyStore& source_keys,
    const std::optional<std::string>& include, const std::optional<std::string>& exclude) {
  std::vector<LocalDeleteAction> actions;
  std::error_code ec;
  // symlink_status does not follow a link, so a destination root that is itself a link yields no
  // deletions, and neither does one that does not exist.
  if (!fs::is_directory(fs::symlink_status(destination_root, ec))) return actions;
  auto tree = walk_local_files(destination_root);
  if (!tree) return actions;
  // A link in the destination is an entry of its own: removing it leaves
  // its target alone.
  std::vector<fs::path> entries = std::move(tree->files);
  for (auto& link : tree->links) entries.push_back(std::move(link.path));
  std::sort(entries.begin(), entries.end());  // path order compares component by component
  for (auto& file : entries) {
    // No parent name is added, because the destination tree already contains that folder: source
    // file "a.txt" with parent "in" has the key "in/a.txt", and so has "in/a.txt" below the
    // destination root.
    auto relative = local_relative_key(destination_root, file, std::nullopt);
    if (!relative) return Unexpected(std::move(relative).error());
    if (source_keys.contains(*relative)) continue;
    // A file the filters leave out stays in the destination even when the source lacks it.
    if (!passes_include_exclude(*relative, include, exclude)) continue;
    actions.push_back({std::move(*relative), std::move(file)});
  }
  return actions;
}

// The keys are collected from the whole source, without the filters, which are applied to the
// deletion candidates instead. A source walk that fails must be an error here: with keys missing
// from the store, files that the source does hold would look extra and be deleted.
PlanResult<std::vector<LocalDeleteAction>> plan_local_delete_extra(
    const fs::path& source_root, const fs::path& destination_root, std::string_view source_text,
    bool include_parent, const std::optional<std::string>& include,
    const std::optional<std::string>& exclude) {
  auto prefix = include_parent_prefix(source_text, include_parent);
  if (!prefix) return Unexpected(std::move(prefix).error());
  auto tree = walk_local_files(source_root);
  if (!tree) return Unexpected(std::move(tree).error());
  // A name the source holds as a link is not extraneous either: what sits
  // there in the destination stays.
  std::vector<fs::path> names = std::move(tree->files);
  for (auto& link : tree->links) names.push_back(std::move(link.path));
  auto keys = collect_local_relative_keys(source_root, *prefix, names);
  if (!keys) return Unexpected(std::move(keys).error());
  return find_local_extra_files(destination_root, *keys, include, exclude);
}

TransferManifestItem to_transfer_manifest_item(const TransferItem& item, std::string operation) {
  TransferManifestItem row;
  row.operation = std::move(operation);
  row.relative_key = item.relative_key;
  row.source = item.source;
  row.destination = item.destination;
  row.size = item.size;
  row.etag = item.etag;
  row.crc64 = item.crc64;
  row.last_modified = item.last_modified;
  row.schema_version = kReportSchemaVersion;
  // The number depends on the row's place in a plan, which is not known here.
  row.action_id = 0;
  return row;
}

std::vector<TransferManifestItem> transfer_manifest_items(const std::vector<TransferItem>& items) {
  std::vector<TransferManifestItem> rows;
  rows.reserve(items.size());
  for (const auto& item : items) {
    rows.push_back(
        to_transfer_manifest_item(item, transfer_operation_name(item.source, item.destination)));
  }
  return rows;
}

PlanResult<RemoteSourceAttributes> remote_source_attributes(const TransferItem& item) {
  auto uri = parse_zib_uri(item.source, false);
  if (!uri) return Unexpected(std::move(uri).error());
  // The key is read without a check, so this relies on parse_zib_uri refusing a source without one
  // when its second argument is false.
  return RemoteSourceAttributes{*uri->key, item.last_modified, item.etag, item.size};
}

// True means the copy can be left out. Which facts count depends on where the two ends are: two
// remote ends compare ETag, size and listed time, two local ends size and modification time, and a
// mixed pair size alone. With exact_timestamps a mixed pair is therefore always copied.
PlanResult<bool> sync_item_up_to_date(const TransferItem& item, const DestinationIndex* index,
                                      bool exact_timestamps) {
  if (item.refused) return false;  // it fails as a row; its shown path is never looked at
  const bool remote_source = is_remote_text(item.source);
  const bool remote_destination = is_remote_text(item.destination);
  std::optional<ListedObject> listed;
  // Without an index, or when the index lacks the object, listed stays empty and the item counts
  // as out of date.
  if (remote_destination && index) listed = index->find(item.destination);
  if (remote_source && remote_destination) {
    if (!listed) return false;
    auto source = remote_source_attributes(item);
    if (!source) return Unexpected(std::move(source).error());
    // Equal ETags settle the matter even under exact_timestamps. Different ones do not force a
    // copy: two objects of 500 bytes with different ETags are still up to date unless exact
    // timestamps are asked for.
    if (source->etag && listed->etag && *source->etag == *listed->etag) return true;
    if (source->size != listed->size) return false;
    if (!exact_timestamps) return true;
    // A time missing on either side cannot prove equality, so the item is copied.
    if (!source->last_modified || !listed->last_modified) return false;
    return *source->last_modified == *listed->last_modified;
  }
  if (remote_source) {
    const auto destination = facts_of(item.destination);
    return destination && destination->size == item.size && !exact_timestamps;
  }
  auto source = source_facts(item.source);
  // A source that cannot be read is an error, whereas a destination that cannot be read just means
  // a copy is needed.
  if (!source) return Unexpected(std::move(source).error());
  if (remote_destination) {
    return listed && listed->size == source->size && !exact_timestamps;
  }
  const auto destination = facts_of(item.destination);
  if (!destination || destination->size != source->size) return false;
  if (!exact_timestamps) return true;
  // Nanoseconds count as well, so two files changed within the same second can still differ.
  return destination->mtime.tv_sec == source->mtime.tv_sec &&
         destination->mtime.tv_nsec == source->mtime.tv_nsec;
}

}  // namespace zib::jovzib::handler
