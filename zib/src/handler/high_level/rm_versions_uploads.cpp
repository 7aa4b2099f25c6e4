/*
 * Deletes every version under a prefix and aborts incomplete uploads. rm_remove_all_versions lists
 * the versions flat or level by level, filters them, writes the manifest, and then deletes them in
 * groups that each finish before the next begins. rm_abort_incomplete_uploads collects all pages
 * before its first abort, works through them one at a time, and adds its rows to a report that the
 * caller owns and must finish afterwards.
 */
#include "zib/src/handler/high_level/rm_versions_uploads.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "handler_common/listing_scope.hpp"
#include "handler_common/page_markers.hpp"

#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/multipart/upload_records.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/listing_reports/ls_rows.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/rm_selection.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using domain::VersionEntry;

constexpr RegistryCommandLabel kVersionsLabel{"rm all-versions"};

// The pair identifies one upload, since a key can have several uploads open at once.
struct UploadEntry {
  std::string key;
  std::string upload_id;
};

struct VersionLevel {
  std::string prefix;
  infra::ClientResult<domain::VersionListing> listing;
};

// The walk keeps the top level as an empty string; the request expresses it as no prefix at all.
std::optional<std::string> prefix_or_none(const std::string& prefix) {
  return prefix.empty() ? std::nullopt : std::optional<std::string>(prefix);
}

// Walks the prefix levels with "/" as the delimiter, never listing a prefix
// twice; the last prefix found is listed first.
infra::ClientResult<std::vector<VersionEntry>> walk_versions(const infra::ZibClient& client, std::string_view bucket,
                                                             const std::optional<std::string>& prefix,
                                                             std::uint64_t list_concurrency) {
  std::vector<VersionEntry> entries;
  // A missing prefix starts the walk at the empty string, so the loop treats the top of the bucket
  // like any other level.
  std::vector<std::string> stack{prefix.value_or("")};
  std::set<std::string> listed;
  CompletionSet<VersionLevel> levels(list_concurrency);
  for (;;) {
    // Fills the free slots first; the loop then waits for one level to finish, whose children may
    // fill the slots again.
    while (!stack.empty() && !levels.full()) {
      std::string next = std::move(stack.back());
      stack.pop_back();
      // The same prefix can be on the stack twice if two levels named it before either copy was
      // started. This insert is what prevents a second listing; the check before the push below
      // only saves work.
      if (!listed.insert(next).second) continue;
      levels.start([&client, bucket = std::string(bucket), next]() {
        return VersionLevel{next, domain::list_all_object_versions(client, bucket, prefix_or_none(next), "/")};
      });
    }
    auto finished = levels.next();
    // No result means no level is running, and the fill loop above would have started one had the
    // stack held an unlisted prefix, so the walk is complete.
    if (!finished) break;
    if (!finished->listing) return platform::Unexpected(finished->listing.error());
    std::move(finished->listing->entries.begin(), finished->listing->entries.end(), std::back_inserter(entries));
    for (auto& child : finished->listing->common_prefixes) {
      if (!listed.contains(child)) stack.push_back(std::move(child));
    }
  }
  // Levels finish in no fixed order. Sorting makes the result independent of that and puts equal
  // entries side by side, which std::unique needs to remove them.
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
}

// Returns only after the group is drained, so the caller can begin a shallower group knowing that
// no delete of this one is still running. A failed delete is an item outcome; an error returned
// here comes from waiting or recording.
HandlerResult<void> delete_version_group(const RmContext& context, BatchReport& report,
                                         const handler_common::ProgressHandle& bar,
                                         const std::vector<VersionEntry>& group) {
  ItemSet items(context.settings.batch_concurrency);
  for (const auto& entry : group) {
    if (auto room = wait_for_slot(items, report, bar, "delete"); !room) return room;
    items.start([&client = context.client, bucket = context.settings.bucket, entry]() -> ItemOutcome {
      infra::QueryMap query;
      // Without the id the request would address the key as such and not this one version.
      query["versionId"] = entry.version_id;
      auto deleted =
          domain::execute_object_request(client, kVersionsLabel, "DELETE", bucket, entry.key, query, {}, std::nullopt);
      ItemOutcome outcome{version_source_uri(bucket, entry.key, entry.version_id), {}};
      if (!deleted) outcome.result = platform::Unexpected(deleted.error());
      return outcome;
    });
  }
  return drain_items(items, report, bar, "delete");
}

// Runs of versions whose keys have the same depth, in the order given.
std::vector<std::vector<VersionEntry>> depth_runs(const std::vector<VersionEntry>& entries) {
  // Depths 3, 3, 2 give two runs, while 3, 2, 3 give three, because only the previous run is
  // compared; the entries must arrive sorted by depth.
  std::vector<std::vector<VersionEntry>> runs;
  for (const auto& entry : entries) {
    if (runs.empty() || key_depth(runs.back().front().key) != key_depth(entry.key)) runs.emplace_back();
    runs.back().push_back(entry);
  }
  return runs;
}

// Every incomplete upload under the prefix, in listing order. A truncated
// page that names no next key marker, one that repeats the markers it was
// asked with, or one that lists an upload outside the prefix, is an error.
infra::ClientResult<std::vector<UploadEntry>> list_incomplete_uploads(const infra::ZibClient& client,
                                                                      std::string_view bucket,
                                                                      const std::optional<std::string>& prefix) {
  std::vector<UploadEntry> uploads;
  std::optional<std::string> key_marker;
  std::optional<std::string> upload_id_marker;
  const domain::Decoder<domain::ListMultipartUploadsResponse> decoder = [](std::string_view text) {
    return domain::deserialize_list_multipart_uploads_response(text, "ListMultipartUploads");
  };
  handler_common::PageMarkers followed("truncated ListMultipartUploads response");
  // Checks each listed key against the requested prefix; without a prefix the scope is the empty
  // string.
  const handler_common::ListingScope scope("ListMultipartUploads response", prefix.value_or(""));
  for (;;) {
    infra::QueryMap query;
    query["uploads"] = "";
    query["max-uploads"] = "1000";
    if (prefix) query["prefix"] = *prefix;
    if (key_marker) query["key-marker"] = *key_marker;
    if (upload_id_marker) query["upload-id-marker"] = *upload_id_marker;
    auto page = domain::execute_bucket_decoded_request(client, "GET", bucket, query, {}, std::nullopt, decoder);
    if (!page) return platform::Unexpected(page.error());
    for (const auto& upload : page->value.uploads) {
      // An abort needs both a key and an upload id, so an entry lacking either cannot be acted on
      // and is passed over.
      if (upload.key.empty() || upload.upload_id.empty()) continue;
      // One upload outside the prefix fails the whole listing. Since aborts start only after this
      // function returns, nothing has been aborted by then.
      if (auto inside = scope.check_key(upload.key); !inside) return platform::Unexpected(std::move(inside).error());
      uploads.push_back({upload.key, upload.upload_id});
    }
    if (!page->value.is_truncated) return uploads;
    // Ending here would leave uploads behind while reporting success.
    if (!page->value.next_key_marker) {
      return platform::Unexpected(
          CliError::validation("truncated ListMultipartUploads response is missing a next key marker"));
    }
    // Without this check a service that repeats its markers would keep the loop asking for the
    // same page forever.
    if (auto fresh = followed.follow(page->value.next_key_marker, page->value.next_upload_id_marker); !fresh) {
      return platform::Unexpected(std::move(fresh).error());
    }
    key_marker = page->value.next_key_marker;
    // Replaced even when the page names none, so that an upload id marker from an earlier page is
    // not sent along with a new key marker.
    upload_id_marker = page->value.next_upload_id_marker;
  }
}

}  // namespace

infra::ClientResult<std::vector<VersionEntry>> list_versions_under_prefix(const infra::ZibClient& client,
                                                                          std::string_view bucket,
                                                                          const std::optional<std::string>& prefix,
                                                                          bool hierarchical,
                                                                          std::uint64_t list_concurrency) {
  if (hierarchical) return walk_versions(client, bucket, prefix, list_concurrency);
  // The flat listing sends no delimiter and keeps the listing's own order; only the level walk
  // sorts and removes duplicates.
  auto listing = domain::list_all_object_versions(client, bucket, prefix, std::nullopt);
  if (!listing) return platform::Unexpected(listing.error());
  return std::move(listing->entries);
}

HandlerResult<int> rm_remove_all_versions(const RmContext& context, ScanSpinner& spinner) {
  auto listed = list_versions_under_prefix(context.client, context.settings.bucket, context.settings.prefix,
                                           context.hierarchical_listing, context.settings.list_concurrency);
  if (!listed) return platform::Unexpected(listed.error());
  std::vector<VersionEntry> entries = std::move(*listed);
  spinner.finish(entries.size(), "version(s)");
  const bool bottom_up = context.strategy == RmDeleteStrategy::BottomUp;
  // The sort brings children ahead of their directories, the order depth_runs relies on when the
  // groups are built below.
  if (bottom_up) sort_children_first(entries, [](const VersionEntry& entry) -> std::string_view { return entry.key; });
  // Counted before the filters: five versions of which two are excluded give a planned count of 5,
  // two skipped items, three manifest rows and three deletes.
  const std::uint64_t planned = entries.size();
  auto report = BatchReport::create(planned, context.settings.report_path, kVersionsLabel,
                                    context.rm.report_failures_only, nullptr, context.command_set);
  if (!report) return platform::Unexpected(report.error());
  auto bar =
      start_count_bar(context.settings.progress,
                      set_command(context.args.run,
                                  "rm --all-versions [{bar:30.red/blue}] {pos}/{len} versions ({per_sec}, ETA {eta})"),
                      planned, context.args.no_color);
  std::vector<VersionEntry> kept;
  std::vector<ListingManifestItem> rows;
  for (auto& entry : entries) {
    // The filter sees only the key, so all versions of one key are kept or skipped together.
    if (!recursive_delete_selects(context.rm, entry.key)) {
      auto skipped = skip_batch_item(*report, bar, "delete",
                                     version_source_uri(context.settings.bucket, entry.key, entry.version_id));
      if (!skipped) return platform::Unexpected(skipped.error());
      continue;
    }
    rows.push_back(
        listing_version_entry(context.settings.bucket, context.settings.prefix, entry.key, entry.version_id));
    // Moved last, because the manifest row above still reads the entry's key and version id.
    kept.push_back(std::move(entry));
  }
  // The manifest has to be in place before the first version is deleted; if writing it fails, the
  // run ends with every version still there.
  if (auto written = write_listing_manifest(context.settings.manifest_path, kVersionsLabel,
                                            count_listing_item_types(std::move(rows)), context.command_set);
      !written) {
    return platform::Unexpected(written.error());
  }
  // Without bottom-up order all versions form one group. If nothing was kept, that group is empty
  // and is simply drained.
  const auto groups = bottom_up ? depth_runs(kept) : std::vector<std::vector<VersionEntry>>{kept};
  for (const auto& group : groups) {
    if (auto deleted = delete_version_group(context, *report, bar, group); !deleted) {
      return platform::Unexpected(deleted.error());
    }
  }
  handler_common::progress_finish(bar);
  if (auto finished = report->finish(context.settings.report_path, kVersionsLabel, context.rm.report_failures_only,
                                     context.command_set);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  return print_batch_summary(context.args, kVersionsLabel,
                             batch_summary_data(context.settings.target, planned, *report, context.settings.report_path,
                                                context.settings.manifest_path),
                             *report);
}

HandlerResult<void> rm_abort_incomplete_uploads(const RmContext& context, BatchReport& report) {
  auto uploads = list_incomplete_uploads(context.client, context.settings.bucket, context.settings.prefix);
  if (!uploads) return platform::Unexpected(uploads.error());
  // Nothing to abort is a success, and no bar is opened for it.
  if (uploads->empty()) return {};
  auto bar = start_count_bar(context.settings.progress,
                             set_command(context.args.run,
                                         "rm uploads [{bar:30.yellow/blue}] {pos}/{len} aborted ({per_sec}, ETA {eta})"),
                             uploads->size(), context.args.no_color);
  const std::string query_key(upload_id_query_key(context.command_set));
  // The aborts run one after another without an item set. A failed abort becomes a failed row and
  // the loop goes on; only a row that cannot be recorded ends it early.
  for (const auto& upload : *uploads) {
    auto aborted = domain::execute_object_request(
        context.client, registry_command("rm abort-upload"), "DELETE", context.settings.bucket, upload.key,
        upload_id_query(upload.upload_id, context.command_set), {}, std::nullopt);
    // The upload id is part of the displayed path, so two uploads of the same key can be told
    // apart in the report. The query key comes from the command set, as it does for the request.
    ItemOutcome outcome{
        object_display_path(context.settings.bucket, upload.key) + "?" + query_key + "=" + upload.upload_id, {}};
    if (!aborted) outcome.result = platform::Unexpected(aborted.error());
    if (auto recorded = record_batch_item(report, bar, "abort-upload", std::move(outcome)); !recorded) {
      return recorded;
    }
  }
  handler_common::progress_finish(bar);
  return {};
}

}  // namespace zib::jovzib::handler
