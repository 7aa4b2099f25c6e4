#include "zib/src/handler/high_level/batch_source.hpp"

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <utility>

#include "handler_common/home_path.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/sorted_file_walk.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/transfer_batch/traversal_guard.hpp"
#include "zib/src/handler/transfer/source_plan.hpp"

namespace zib::jovzib::handler {

namespace {

using platform::Unexpected;

// A ".." in an object key is plain text, while in a local path it can climb out of the folder, so
// remote texts do not count.
bool risky_local_text(std::string_view text) { return !is_remote_text(text) && has_traversal_component(text); }

// Either end can carry the risk: the source of an upload or the destination of a download. An item
// already marked as refused does not raise the prompt.
bool puts_a_local_path_at_risk(const TransferItem& item) {
  return !item.refused && (risky_local_text(item.source) || risky_local_text(item.destination));
}

// Feeds a compact plan: each item kept by the filters goes in; the first
// one with a risky local path is kept aside for the traversal guard.
struct CompactPlanSink {
  // Both references must outlive the sink; plan_compact_source keeps them alive around it.
  const SourcePlanning& planning;
  CompactSource& source;
  // Holds one item at most, and stays empty when no kept item is risky. It is a vector because
  // that is how confirm_traversal_risk is given it.
  std::vector<TransferItem> first_risky;

  void take(const TransferItem& item) {
    // The filters come first, so an excluded item with a risky path neither enters the plan nor
    // causes a prompt.
    if (!passes_include_exclude(item.relative_key, planning.include, planning.exclude)) return;
    if (first_risky.empty() && puts_a_local_path_at_risk(item)) first_risky.push_back(item);
    source.items.push_back(item);
  }
};

HandlerResult<void> plan_flat_listing(const infra::ZibClient& client, const SourcePlanning& planning,
                                      CompactPlanSink& sink) {
  auto uri = parse_zib_uri(planning.source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  // A malformed remote destination is refused here, before the first listing request is made.
  if (is_remote_text(planning.destination)) {
    if (auto destination = parse_zib_uri(planning.destination, true); !destination) {
      return Unexpected(std::move(destination).error());
    }
  }
  const std::string prefix = normalize_prefix(uri->key);
  auto parent = include_parent_prefix(planning.source, planning.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  // An empty prefix is passed as no prefix at all, which covers the whole bucket. Each page is
  // planned and fed to the sink inside the callback, so the listed objects need not be gathered
  // first.
  auto paged = domain::for_each_listing_page(
      client, uri->bucket, prefix.empty() ? std::nullopt : std::optional<std::string>(prefix), std::nullopt,
      [&](domain::ListObjectsPage& page) -> infra::ClientResult<void> {
        auto items = plan_listed_transfers(uri->bucket, prefix, planning.destination, *parent, page.objects);
        if (!items) return Unexpected(std::move(items).error());
        for (const auto& item : *items) sink.take(item);
        return {};
      });
  if (!paged) return Unexpected(std::move(paged).error());
  return {};
}

HandlerResult<void> plan_local_walk(const SourcePlanning& planning, CompactPlanSink& sink) {
  const std::filesystem::path root(std::string(planning.source));
  std::error_code error;
  // This overload reports failure through `error` and does not throw, so a missing path gets the
  // same message as a path that is a plain file.
  if (!std::filesystem::is_directory(root, error)) {
    return Unexpected(agent::CliError::validation("recursive source '" + std::string(planning.source) +
                                                  "' must be a local directory or zib:// prefix"));
  }
  auto parent = include_parent_prefix(planning.source, planning.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  // Files are planned as the walk meets them; links come after the files.
  std::vector<platform::LocalEntry> links;
  // The walk's callback can only answer true or false, so an error in deriving an item is parked
  // here and picked up after the walk.
  HandlerResult<void> planned;
  auto walked = handler_common::walk_sorted_files(
      root, [&](const std::filesystem::path& path, platform::LocalEntryKind kind) {
        if (platform::is_passed_over(kind)) {
          links.push_back({path, kind});
          return true;
        }
        auto item = derive_sync_destination(root, path, planning.destination, *parent);
        if (!item) {
          planned = Unexpected(std::move(item).error());
          // False ends the walk early; the reason is already in `planned`.
          return false;
        }
        sink.take(*item);
        return true;
      });
  // A failure of the walk itself is reported ahead of one parked by the callback.
  if (!walked) return Unexpected(agent::CliError::io(std::move(walked).error()));
  if (!planned) return planned;
  // Links do not go through the sink, so the same filters are applied here by hand. They land in
  // their own list and take no part in the item count or the risk check.
  for (const auto& link : links) {
    auto relative = local_relative_key(root, link.path, *parent);
    if (!relative) return Unexpected(std::move(relative).error());
    if (!passes_include_exclude(*relative, planning.include, planning.exclude)) continue;
    sink.source.links.push_back({std::move(*relative), handler_common::path_to_text(link.path), link.kind});
  }
  return {};
}

// A level-by-level listing comes back sorted only once it is whole.
HandlerResult<void> plan_collected_listing(const infra::ZibClient& client, const SourcePlanning& planning,
                                           CompactPlanSink& sink) {
  transfer::SourcePlanRequest request;
  request.source = std::string(planning.source);
  request.destination = std::string(planning.destination);
  request.include_parent = planning.include_parent;
  // A concurrency of 0 is raised to 1, while 8 stays 8.
  request.list_concurrency = static_cast<std::size_t>(std::max<std::uint64_t>(1, planning.list_concurrency));
  request.hierarchical = true;
  auto planned = transfer::plan_source_transfers(client, request);
  if (!planned) return Unexpected(std::move(planned).error());
  // Each item is swapped for an empty one and dropped once the sink has taken it, so the full
  // items are given up one by one while the compact plan grows.
  for (auto& item : planned->items) sink.take(std::exchange(item, TransferItem{}));
  return {};
}

HandlerResult<void> stream_remote_groups(const agent::RunContext& run, const infra::ZibClient& client,
                                         const StreamedSource& source,
                                         const SourceGroupSink& on_group) {
  auto uri = parse_zib_uri(source.source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  const std::string prefix = normalize_prefix(uri->key);
  auto parent = include_parent_prefix(source.source, source.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  auto hierarchical = recursive_listing_is_hierarchical(run, client, uri->bucket, source.list_mode);
  if (!hierarchical) return Unexpected(std::move(hierarchical).error());
  const auto listed_prefix = prefix.empty() ? std::nullopt : std::optional<std::string>(prefix);
  // Shared by both kinds of listing and called once per level or page. It does not test for an
  // empty list, so on_group must accept a group without items. The links stay empty, as they come
  // only from a local walk.
  const auto hand_over = [&](const std::vector<ListedObject>& objects) -> infra::ClientResult<void> {
    auto items = plan_listed_transfers(uri->bucket, prefix, source.destination, *parent, objects);
    if (!items) return Unexpected(std::move(items).error());
    return on_group({std::move(*items), {}});
  };
  if (*hierarchical) {
    // Each level as it is listed. Only a folder marker can come back twice
    // (with the level above and with its own), so only markers are remembered.
    std::unordered_set<std::string> markers_seen;
    domain::WalkOptions options;
    options.list_concurrency = static_cast<std::size_t>(std::max<std::uint64_t>(1, source.list_concurrency));
    auto walked = domain::walk_objects_hierarchical(
        client, uri->bucket, listed_prefix, options, [&](domain::ScannedLevel& level) -> infra::ClientResult<void> {
          // If "p/a/" arrives with the level of "p/" and again with its own, the second insert
          // fails and that copy is erased. "p/a/x" does not end in a slash, so it is kept without
          // being stored, and the set grows with the markers and not with all objects.
          std::erase_if(level.objects, [&](const ListedObject& object) {
            return object.key.ends_with('/') && !markers_seen.insert(object.key).second;
          });
          return hand_over(level.objects);
        });
    if (!walked) return Unexpected(std::move(walked).error());
    return {};
  }
  auto paged = domain::for_each_listing_page(client, uri->bucket, listed_prefix, std::nullopt,
                                             [&](domain::ListObjectsPage& page) { return hand_over(page.objects); });
  if (!paged) return Unexpected(std::move(paged).error());
  return {};
}

HandlerResult<void> stream_local_groups(const StreamedSource& source, const SourceGroupSink& on_group) {
  // The size at which a group is handed over: 2500 files give two groups of 1000 and a last one of
  // 500, which also carries the links.
  constexpr std::size_t kGroupFiles = 1000;
  const std::filesystem::path root{std::string(source.source)};
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    return Unexpected(agent::CliError::validation("recursive source '" + std::string(source.source) +
                                                  "' must be a local directory or zib:// prefix"));
  }
  auto parent = include_parent_prefix(source.source, source.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  SourceItems group;
  std::vector<platform::LocalEntry> links;
  // Holds either an error in deriving an item or the result of the latest on_group call, so that
  // both can be returned once the walk has stopped.
  HandlerResult<void> streaming;
  // A folder's files start before any file of its subfolders.
  auto walked = handler_common::walk_sorted_files(
      root, [&](const std::filesystem::path& path, platform::LocalEntryKind kind) {
        if (platform::is_passed_over(kind)) {
          links.push_back({path, kind});
          return true;
        }
        auto item = derive_sync_destination(root, path, source.destination, *parent);
        if (!item) {
          streaming = Unexpected(std::move(item).error());
          return false;
        }
        group.items.push_back(std::move(*item));
        if (group.items.size() < kGroupFiles) return true;
        // The full group is handed over and an empty one takes its place for the next files. If
        // on_group fails, has_value turns false and the walk ends.
        streaming = on_group(std::exchange(group, SourceItems{}));
        return streaming.has_value();
      },
      handler_common::FolderOrder::FilesFirst);
  if (!walked) return Unexpected(agent::CliError::io(std::move(walked).error()));
  if (!streaming) return streaming;
  // Unlike in plan_local_walk, no include or exclude filter is applied to the links here.
  for (const auto& link : links) {
    auto relative = local_relative_key(root, link.path, *parent);
    if (!relative) return Unexpected(std::move(relative).error());
    group.links.push_back({std::move(*relative), handler_common::path_to_text(link.path), link.kind});
  }
  // Runs even if nothing is left, so a walk without errors calls on_group at least once. Exactly
  // 1000 files and no links give one full group and then an empty one.
  return on_group(std::move(group));
}

}  // namespace

// Gathers the typed fields and the caller's decisions in one value; the list concurrency is the
// one part taken from the transfer settings.
SourcePlanning source_planning(std::string_view label, const cli::TransferFields& fields,
                               const handler_common::TransferSettings& settings, bool force, bool destructive,
                               std::string_view confirm_target, bool list_echo) {
  SourcePlanning planning;
  planning.label = label;
  planning.source = fields.source;
  planning.destination = fields.destination;
  planning.include_parent = fields.include_parent;
  planning.list_mode = fields.recursive_list_mode;
  planning.list_concurrency = settings.list_concurrency;
  planning.include = fields.include;
  planning.exclude = fields.exclude;
  planning.force = force;
  planning.destructive = destructive;
  planning.confirm_target = confirm_target;
  planning.list_echo = list_echo;
  return planning;
}

HandlerResult<CompactSource> plan_compact_source(const agent::GlobalArgs& args, const infra::ZibClient& client,
                                                 const SourcePlanning& planning) {
  const std::string label = std::string(planning.label);
  ScanSpinner spinner(args.run, planning.list_echo, label + " plan", planning.source,
                      handler_common::stderr_progress_target(args.no_color));
  CompactSource source;
  // The sink writes straight into `source`, so a planner returns just success or an error.
  CompactPlanSink sink{planning, source, {}};
  HandlerResult<void> planned;
  if (is_remote_text(planning.source)) {
    // Parsed here for the bucket, which is needed to choose the kind of listing; plan_flat_listing
    // parses the source again for its prefix.
    auto uri = parse_zib_uri(planning.source, true);
    if (!uri) return Unexpected(std::move(uri).error());
    auto hierarchical = recursive_listing_is_hierarchical(args.run, client, uri->bucket, planning.list_mode);
    if (!hierarchical) return Unexpected(std::move(hierarchical).error());
    // A hierarchical listing is collected whole before it is fed to the sink, whereas a flat one
    // is fed page by page.
    planned = *hierarchical ? plan_collected_listing(client, planning, sink) : plan_flat_listing(client, planning, sink);
  } else {
    planned = plan_local_walk(planning, sink);
  }
  if (!planned) {
    // Cleared and not finished, so a failed plan shows no item count.
    spinner.clear();
    return Unexpected(std::move(planned).error());
  }
  // Counts the items left after the filters; links are not included.
  spinner.finish(source.items.size(), "item(s)");
  // The guard waits until the spinner is done and the plan is whole. If it refuses, its error is
  // returned in place of the plan, so the caller has nothing to transfer.
  if (auto guard = confirm_traversal_risk(args, planning.label, planning.force, planning.destructive,
                                          planning.confirm_target, sink.first_risky);
      !guard) {
    return Unexpected(std::move(guard).error());
  }
  return source;
}

HandlerResult<void> stream_source_groups(const agent::RunContext& run, const infra::ZibClient& client,
                                         const StreamedSource& source,
                                         const SourceGroupSink& on_group) {
  // Only the remote path needs the run and the client; a local source is streamed without them.
  if (is_remote_text(source.source)) return stream_remote_groups(run, client, source, on_group);
  return stream_local_groups(source, on_group);
}

}  // namespace zib::jovzib::handler
