#pragma once

// Planning recursive cp, mv and sync: one TransferItem per listed object or
// walked file, the deletes of a local sync --delete, the manifest rows of a
// plan, and the rule by which sync finds an item already up to date. Local
// destinations are always joined through join_under_local_root.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/local_tree.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/listing/sorted_key_store.hpp"
#include "zib/src/handler/listing/destination_index.hpp"
#include "zib/src/handler/listing/listing.hpp"

namespace zib::jovzib::handler {

struct TransferItem {
  std::optional<std::uint64_t> crc64{};
  std::string relative_key{};  // "/"-separated, include-parent prefix in front
  std::string source{};        // "zib://b/k" or a local path
  std::string destination{};   // "zib://b/k" or a local path
  std::optional<std::string> etag{};
  std::optional<std::string> last_modified{};
  std::uint64_t size = 0;
  // Why a listed key can never be written below the local destination
  // (it would leave it, or it cannot become a local name). Such an item is
  // planned and reported as a failed row; nothing is written for it.
  std::optional<std::string> refused{};
  bool operator==(const TransferItem&) const = default;
};

template <typename T>
using PlanResult = platform::Expected<T, agent::CliError>;

// A key that cannot be written below a local destination gives an item
// with `refused` set and its destination shown as the plain join.
PlanResult<TransferItem> derive_transfer_destination(
    std::string_view source_bucket, std::string_view source_prefix, std::string_view destination,
    const std::optional<std::string>& include_parent, ListedObject object);
PlanResult<TransferItem> derive_sync_destination(const std::filesystem::path& source_root,
                                                 std::filesystem::path file,
                                                 std::string_view destination,
                                                 const std::optional<std::string>& include_parent);
// The "/"-separated key of a walked file below the root.
PlanResult<std::string> local_relative_key(const std::filesystem::path& source_root,
                                           const std::filesystem::path& file,
                                           const std::optional<std::string>& include_parent);
// A symbolic link, device, FIFO or socket met in a local source folder:
// never followed, copied, uploaded or removed; the batch reports it as a
// skipped row whose operation tells its kind ("symlink", "fifo", "socket",
// "device").
struct SkippedLink {
  std::string relative_key;  // as TransferItem::relative_key
  std::string path;
  platform::LocalEntryKind kind = platform::LocalEntryKind::Link;
  bool operator==(const SkippedLink&) const = default;
};

// The planned transfers of a source and the links its walk passed over
// (none for a remote source).
struct SourceItems {
  std::vector<TransferItem> items;
  std::vector<SkippedLink> links;
};

// Every file of a local source folder, in walk order, and its links.
PlanResult<SourceItems> plan_local_source_items(const std::filesystem::path& source,
                                                std::string_view destination, bool include_parent);
// Keeps what passes --include/--exclude, links judged by their relative key too.
SourceItems kept_by_filters(SourceItems source, const std::optional<std::string>& include,
                            const std::optional<std::string>& exclude);
// The manifest rows of skipped links, and their report rows.
std::vector<TransferManifestItem> skipped_link_steps(const std::vector<SkippedLink>& links);
// The plan with the skipped links' rows appended after its last action.
TransferPlan with_skipped_links(TransferPlan plan, const std::vector<SkippedLink>& links);
void record_skipped_links(BatchReport& report, const std::vector<SkippedLink>& links);

// One planned delete of a local sync --delete: a file or link of the
// destination that the source does not hold.
struct LocalDeleteAction {
  std::string relative_key;
  std::filesystem::path path;
  bool operator==(const LocalDeleteAction&) const = default;
};
// Walks the destination without following links.
PlanResult<std::vector<LocalDeleteAction>> find_local_extra_files(
    const std::filesystem::path& destination_root, const SortedKeyStore& source_keys,
    const std::optional<std::string>& include, const std::optional<std::string>& exclude);
PlanResult<std::vector<LocalDeleteAction>> plan_local_delete_extra(
    const std::filesystem::path& source_root, const std::filesystem::path& destination_root,
    std::string_view source_text, bool include_parent, const std::optional<std::string>& include,
    const std::optional<std::string>& exclude);

TransferManifestItem to_transfer_manifest_item(const TransferItem& item, std::string operation);
std::vector<TransferManifestItem> transfer_manifest_items(const std::vector<TransferItem>& items);

struct RemoteSourceAttributes {
  std::string key;
  std::optional<std::string> last_modified;
  std::optional<std::string> etag;
  std::uint64_t size = 0;
};
PlanResult<RemoteSourceAttributes> remote_source_attributes(const TransferItem& item);

PlanResult<bool> sync_item_up_to_date(const TransferItem& item, const DestinationIndex* index,
                                      bool exact_timestamps);

}  // namespace zib::jovzib::handler
