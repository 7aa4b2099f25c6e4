/*
 * Restores archived objects, either one by its key or a batch taken from a listing or a key file.
 * The run first checks the version id against the batch switches and resolves the target, then
 * picks the single, streaming or planned path. Both batch paths share one RestoreBatch, whose
 * settings and request body are fixed before any object is handled. The planned path gathers and
 * filters all keys, writes the manifest, and only then opens the report and starts requests within
 * a concurrency limit. Its report is finished after the last items are drained, and the summary is
 * printed from it.
 */
#include "zib/src/handler/high_level/restore_command.hpp"

#include "zib/src/handler/high_level/high_level_commands.hpp"

#include <utility>

#include "handler_common/transfer_settings.hpp"
#include "platform/fs/read_file.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/checkpoint/restore_manifest.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/high_level/restore_streaming.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using RestoreResult = platform::Expected<int, CliError>;

RestoreResult restore_one_object(const agent::GlobalArgs& args, const infra::ZibClient& client,
                                 const cli::RestoreArgs& restore, const std::string& target) {
  // Switches that only make sense for a batch are refused before the target is parsed or a request
  // is sent.
  if (auto refused = reject_batch_fields(kRestoreLabel, restore); !refused) {
    return platform::Unexpected(refused.error());
  }
  auto uri = parse_zib_uri(target, false);
  if (!uri) return platform::Unexpected(uri.error());
  auto body = build_restore_body(restore.days, restore.tier);
  if (!body) return platform::Unexpected(body.error());
  auto restored = restore_object(client, uri->bucket, *uri->key, *body, restore.version_id);
  if (!restored) return platform::Unexpected(restored.error());
  if (auto printed = output_result(args, *restored, run_output_target(args.run)); !printed) return platform::Unexpected(printed.error());
  return 0;
}

platform::Expected<RestoreBatch, CliError> prepare_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                         const infra::ZibClient& client,
                                                         const cli::RestoreArgs& restore, std::string target) {
  // Every item would send the same body: a bad tier is refused before the
  // first request rather than failing each item.
  auto body = build_restore_body(restore.days, restore.tier);
  if (!body) return platform::Unexpected(body.error());
  auto settings = resolve_batch_settings(args, runtime, restore, kRestoreLabel, std::move(target));
  if (!settings) return platform::Unexpected(settings.error());
  // The batch keeps references to the arguments, the client and the restore options, so these must
  // outlive it. The settings and body are moved in and owned by it.
  return RestoreBatch{args, client, restore, runtime.command_set, std::move(*settings), std::move(*body)};
}

// The objects to restore: those listed under the prefix, or the keys of the
// manifest file (which say nothing of size or entity tag).
platform::Expected<std::vector<domain::ListedObject>, CliError> gather_objects(const RestoreBatch& batch,
                                                                               ScanSpinner& spinner) {
  // A manifest takes precedence over listing: when both it and --recursive are given, nothing is
  // listed. Keys keep their file order, and a key named twice is restored twice unless the filter
  // drops it.
  if (batch.restore.manifest) {
    auto keys = read_restore_manifest(*batch.restore.manifest, batch.settings.bucket);
    if (!keys) return platform::Unexpected(keys.error());
    // Only the key of each entry is filled in; the other fields keep their defaults.
    std::vector<domain::ListedObject> objects(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) objects[i].key = std::move((*keys)[i]);
    return objects;
  }
  auto hierarchical =
      recursive_listing_is_hierarchical(batch.args.run, batch.client, batch.settings.bucket, batch.restore.recursive_list_mode);
  if (!hierarchical) return platform::Unexpected(hierarchical.error());
  // The mode is decided separately from the listing so that the scan callback can be passed along
  // and the spinner can count objects and prefixes as they arrive.
  auto listed = list_objects_under_prefix(
      batch.client, batch.settings.bucket, batch.settings.prefix, *hierarchical, batch.settings.list_concurrency,
      [&spinner](std::size_t objects, std::size_t prefixes) { spinner.record_prefix_listing(objects, prefixes); });
  if (!listed) return platform::Unexpected(listed.error());
  return std::move(*listed);
}

// A manifest row keeps what the listing said of the object: its size and
// entity tag, so that the planned manifest tells what the restore covers.
ListingManifestItem restore_manifest_item(const RestoreBatch& batch, const domain::ListedObject& object) {
  ListingManifestItem item = listing_manifest_item_for_object(batch.settings.bucket, batch.settings.prefix, object);
  // The same trailing slash test later decides which keys are skipped, so rows marked "directory"
  // are the ones that get no restore request.
  item.item_type = object.key.ends_with('/') ? "directory" : "object";
  item.source = object_display_path(batch.settings.bucket, object.key);
  // Without a prefix an empty one is stripped. The result is copied into a string of its own, so
  // the row does not depend on the object's key, which is moved away afterwards.
  item.relative_key = std::string(strip_key_prefix(object.key, batch.settings.prefix.value_or("")));
  return item;
}

// Gathers every key, writes the planned manifest, then restores.
RestoreResult restore_planned(const RestoreBatch& batch) {
  ScanSpinner spinner(batch.args.run, batch.settings.list_echo, std::string(kRestoreLabel), batch.settings.target,
                      handler_common::stderr_progress_target(batch.args.no_color));
  auto gathered = gather_objects(batch, spinner);
  if (!gathered) return platform::Unexpected(gathered.error());
  spinner.finish(gathered->size(), "item(s)");
  std::vector<std::string> keys;
  std::vector<ListingManifestItem> rows;
  for (auto& object : *gathered) {
    // The filter runs before both vectors are filled, so the manifest rows and the keys to restore
    // describe the same objects in the same order.
    if (!passes_restore_filter(object.key, batch.settings.target, batch.restore.include, batch.restore.exclude)) {
      continue;
    }
    // The row must be built before the key is moved on the next line; in the other order it would
    // be made from a moved-from key.
    rows.push_back(restore_manifest_item(batch, object));
    keys.push_back(std::move(object.key));
  }
  // Written before the first restore request, so a manifest that cannot be written stops the run
  // with nothing restored. If no key passed the filter, the manifest is still written with no
  // rows, the loop below does nothing and the summary reports zero planned.
  if (auto written = write_listing_manifest(batch.settings.manifest_path, kRestoreLabel,
                                            count_listing_item_types(std::move(rows)), batch.command_set);
      !written) {
    return platform::Unexpected(written.error());
  }
  // Directory markers count as planned although they are skipped. With 10 keys of which 2 end in a
  // slash, planned is 10 while at most 8 requests are started.
  const std::uint64_t planned = keys.size();
  auto report = BatchReport::create(planned, batch.settings.report_path, kRestoreLabel,
                                    batch.restore.report_failures_only, nullptr, batch.command_set);
  if (!report) return platform::Unexpected(report.error());
  auto bar = start_count_bar(batch.settings.progress,
                             set_command(batch.args.run,
                                         "restore [{bar:30.cyan/blue}] {pos}/{len} items ({per_sec}, ETA {eta})"),
                             planned,
                             batch.args.no_color);
  // Declared after the keys and the report, so on an early return it is destroyed before them.
  ItemSet items(batch.settings.batch_concurrency);
  for (const auto& key : keys) {
    if (key.ends_with('/')) {
      // A directory marker holds no archived data.
      auto skipped = skip_batch_item(*report, bar, "restore", object_display_path(batch.settings.bucket, key));
      if (!skipped) return platform::Unexpected(skipped.error());
      continue;
    }
    // Room is made before each start, which keeps the number of running items within the batch
    // concurrency. An error here ends the whole batch, and the remaining keys are not started.
    if (auto room = wait_for_slot(items, *report, bar, "restore"); !room) return platform::Unexpected(room.error());
    start_restore_item(batch, items, key);
  }
  // Items may still be running when the loop ends. Their results go into the report, so this has
  // to come before the report is finished and summarized.
  if (auto drained = drain_items(items, *report, bar, "restore"); !drained) {
    return platform::Unexpected(drained.error());
  }
  handler_common::progress_finish(bar);
  if (auto finished = report->finish(batch.settings.report_path, kRestoreLabel, batch.restore.report_failures_only,
                                     batch.command_set);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  return print_batch_summary(batch.args, registry_command("restore batch"),
                             batch_summary_data(batch.settings.target, planned, *report, batch.settings.report_path,
                                                batch.settings.manifest_path),
                             *report);
}

// Returns a view into the same text, so the caller's buffer must stay alive. Blanks inside are
// kept: " a b \r" becomes "a b", and a text of blanks only becomes empty.
std::string_view trim_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A version id names one object: refused with --recursive or --manifest.
platform::Expected<void, CliError> check_restore_version_scope(const cli::RestoreArgs& restore) {
  // Called both when planning and when running, so the rule also holds for a run that did not go
  // through the plan.
  if (restore.version_id && (restore.recursive || restore.manifest)) {
    return platform::Unexpected(CliError::validation(
        std::string(kRestoreLabel) +
        " --version-id names one object version; it cannot be used with --recursive or --manifest"));
  }
  return {};
}

}  // namespace

infra::ClientResult<agent::Envelope> restore_object(const infra::ZibClient& client, std::string_view bucket,
                                                    std::string_view key, const std::string& body,
                                                    const std::optional<std::string>& version_id) {
  infra::QueryMap query;
  query["restore"] = "";
  if (version_id) query["queryVersionID"] = *version_id;
  platform::HttpHeaders headers;
  headers.set("content-type", "application/json");
  return domain::execute_object_request(client, kRestoreLabel, "POST", bucket, key, query, headers, body);
}

platform::Expected<std::vector<std::string>, CliError> read_restore_manifest(const std::string& path,
                                                                             std::string_view bucket) {
  auto text = platform::read_file(expand_home_path(path));
  if (!text) return platform::Unexpected(CliError::io(text.error()));
  std::vector<std::string> keys;
  // The views below point into the text read above, which lives until the function returns; the
  // keys themselves are stored as separate strings.
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = trim_blanks(rest.substr(0, end));
    // The last line may lack a newline. Without the npos test, npos + 1 would wrap to 0 and the
    // loop would read the same text forever. For "a\r\nb" the first pass finds the newline at 2,
    // trims "a\r" to "a" and leaves "b"; the second finds none, takes "b" and leaves nothing.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    auto key = manifest_line_key(line, bucket);
    // One bad line fails the whole file, so a batch never starts with only part of its keys.
    if (!key) return platform::Unexpected(key.error());
    keys.push_back(std::move(*key));
  }
  return keys;
}

RestoreResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::RestoreArgs& restore) {
  if (auto scope = check_restore_version_scope(restore); !scope) return platform::Unexpected(scope.error());
  auto target = resolve_high_level_target(restore.path, restore.bucket, restore.key, kRestoreLabel);
  if (!target) return platform::Unexpected(target.error());
  // Either switch alone makes this a batch; only a plain single target goes to the one-object
  // path.
  if (!restore.recursive && !restore.manifest) return restore_one_object(args, client, restore, *target);
  auto batch = prepare_batch(args, runtime, client, restore, *target);
  if (!batch) return platform::Unexpected(batch.error());
  // Reached only for a batch, so --no-manifest has no effect on a single object. It refers to the
  // planned manifest that gets written, not to the key file given with --manifest.
  if (restore.no_manifest) return restore_streaming(*batch);
  return restore_planned(*batch);
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::RestoreArgs& restore) {
  auto traits = read_traits(run, "restore", restore, restore.recursive);
  if (!traits) return traits;
  const bool batch = restore.recursive || restore.manifest.has_value();
  traits->report_path = restore.report_path;
  traits->risk_level = batch ? agent::RiskLevel::High : agent::RiskLevel::Medium;
  traits->force = restore.force;
  // The manifest is tested first, matching the order in which the batch picks its key source, so
  // giving both switches is reported as "manifest".
  traits->execution_mode = restore.manifest ? "manifest" : (restore.recursive ? "recursive" : "single");
  // How many objects a batch covers is known only once the listing or the key file has been read,
  // which planning does not do.
  traits->unknown_until_discovery = batch;
  // The advice to rerun with --force is set for batches only; a single restore keeps whatever the
  // base traits hold.
  if (batch) traits->confirm_command = "rerun with --force after reviewing restore cost impact";
  copy_output_switches(*traits, restore);
  // A version id names one object: refused with --recursive or --manifest.
  if (auto scope = check_restore_version_scope(restore); !scope) return platform::Unexpected(scope.error());
  return traits;
}

}  // namespace zib::jovzib::handler
