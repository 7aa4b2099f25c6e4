#pragma once

// Where a transfer goes and in which steps: the destination of a single
// transfer, the same-bucket prefix move with its overlap checks, the
// planned steps of cp, mv and sync (with their action ids) and the
// bottom-up order in which deletions run.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

namespace zib::jovzib::handler {

// A planned transfer of a batch.
using PlannedTransfer = TransferItem;

// The key in directory form (no leading "/", ending in "/"); "" for none.
inline std::string normalize_prefix(const std::optional<std::string>& key) {
  return normalize_dir_prefix(key);
}
// Not empty and ending in "/".
bool is_directory_key(std::string_view key);

// A destination that names a folder (a remote one without key or ending in
// "/", a local one ending in a separator or naming an existing folder) gets
// the source's file name; any other destination stays as it is.
HandlerResult<std::string> single_transfer_destination(std::string_view source,
                                                       std::string_view destination);
inline HandlerResult<std::string> resolve_single_transfer_destination(
    std::string_view source, std::string_view destination) {
  return single_transfer_destination(source, destination);
}

struct SameBucketPrefixMove {
  std::string bucket;
  std::string source_prefix;       // directory form
  std::string destination_prefix;  // directory form
  std::string source_uri;
  std::string destination_uri;
  std::string source_prefix_trimmed;  // without the trailing "/"
  bool operator==(const SameBucketPrefixMove&) const = default;
};

// The prefix a recursive transfer writes below, when source and destination
// are prefixes of one bucket; fails when it is the source prefix itself
// ("source and destination resolve to the same ZIB prefix") or lies inside
// it ("recursive {verb} destination must not be inside the source prefix").
// Every recursive cp and mv route runs this before it lists or writes.
HandlerResult<std::optional<SameBucketPrefixMove>> check_prefix_overlap(
    std::string_view source, std::string_view destination, bool include_parent,
    std::string_view verb);

// The rename plan of a recursive mv inside one bucket, or none.
HandlerResult<std::optional<SameBucketPrefixMove>> plan_same_bucket_prefix_move(
    std::string_view source, std::string_view destination, bool include_parent);

// The same for two local folders: the destination folder (with the
// include-parent segment) must not be the source folder or lie inside it.
HandlerResult<void> check_local_tree_overlap(std::string_view source, std::string_view destination,
                                             bool include_parent, std::string_view verb);

struct DirectoryMarker {
  std::string bucket;
  std::string prefix;
  std::string uri;
  bool operator==(const DirectoryMarker&) const = default;
};
// The directory marker of a "zib://" URI's key; none for other texts.
std::optional<DirectoryMarker> destination_with_parent(std::string_view uri);

// The object key of a remote source, else the source text.
std::string item_uri_key(const PlannedTransfer& item);
// The object key of a remote source, else the row's relative key.
std::string entry_uri_key(const TransferManifestItem& entry);

// Planned transfers of a listed remote prefix, in listing order.
HandlerResult<std::vector<PlannedTransfer>> plan_listed_transfers(
    std::string_view source_bucket, std::string_view source_prefix, std::string_view destination,
    const std::optional<std::string>& include_parent, const std::vector<ListedObject>& entries);

// One "delete-extra" step per extra destination file: its relative key, its
// path as source, no destination, its length (0 when unreadable).
std::vector<TransferManifestItem> delete_extra_steps(const std::vector<LocalDeleteAction>& extras);
// The extra files of a local sync --delete as steps, in walk order; none
// when the destination root cannot be read.
HandlerResult<std::vector<TransferManifestItem>> collect_local_delete_extras(
    const std::filesystem::path& destination_root, const SortedKeyStore& source_keys,
    const std::optional<std::string>& include, const std::optional<std::string>& exclude);

// One step per transfer, named by transfer_operation_name; not numbered.
std::vector<TransferManifestItem> plan_transfer_steps(const std::vector<PlannedTransfer>& items);
// The "delete-source" step of a moved transfer: its source, no destination.
TransferManifestItem delete_source_step(const PlannedTransfer& item);
// A "copy" and a dependent "delete-source" step per transfer, numbered.
TransferPlan plan_move_steps(const std::vector<PlannedTransfer>& items);
// Numbered "sync-copy" steps.
TransferPlan plan_sync_copy_steps(const std::vector<PlannedTransfer>& items);

// Deeper first, then longer, then byte order; stable.
void sort_steps_bottom_up(std::vector<TransferManifestItem>& steps);

}  // namespace zib::jovzib::handler
