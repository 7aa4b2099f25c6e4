/*
 * Runs rm and supplies its plan and its dry-run scan. run_high_level_command deletes a single
 * object at once; for a recursive run it builds an RmContext, has choose_strategy complete it, and
 * hands it to one path: direct, all versions, streaming or planned. The planned path lists
 * everything, writes the manifest and only then deletes through rm_delete_keys, with the report,
 * bar, count and endpoint watch shared in an RmDeleteRun. plan_high_level_command fills in the
 * traits that dry_run_preview later reads its address from.
 */
#include "zib/src/handler/high_level/high_level_commands.hpp"

#include <string>
#include <utility>
#include <vector>

#include "handler_common/transfer_settings.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/listing/listing_modes.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/bucket_type_probe.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/high_level/rm_context.hpp"
#include "zib/src/handler/high_level/rm_delete_engine.hpp"
#include "zib/src/handler/high_level/rm_selection.hpp"
#include "zib/src/handler/high_level/rm_versions_uploads.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using CommandResult = platform::Expected<int, CliError>;

// The batch fields are checked before the DELETE goes out, so a refusal leaves the object
// untouched. There is no report here: a failed request is the command's own error, and success is
// exit code 0.
CommandResult delete_one_object(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::RmArgs& rm,
                                const std::string& target) {
  if (auto refused = reject_batch_fields(current_display_command(args.run, kRmLabel), rm); !refused) {
    return platform::Unexpected(refused.error());
  }
  auto uri = parse_zib_uri(target, false);
  if (!uri) return platform::Unexpected(uri.error());
  auto deleted =
      domain::execute_object_request(client, kRmLabel, "DELETE", uri->bucket, *uri->key, {}, {}, std::nullopt);
  if (!deleted) return platform::Unexpected(deleted.error());
  if (auto printed = output_result(args, *deleted, run_output_target(args.run)); !printed) return platform::Unexpected(printed.error());
  return 0;
}

// Planned is expressed by the absence of a mode. A mode other than Direct becomes BottomUp, so a
// value added to the enum would be read as bottom-up as well.
RmDeleteStrategy strategy_of(const std::optional<cli::ZibRecursiveDeleteMode>& mode) {
  if (!mode) return RmDeleteStrategy::Planned;
  return *mode == cli::ZibRecursiveDeleteMode::Direct ? RmDeleteStrategy::Direct : RmDeleteStrategy::BottomUp;
}

// Everything up to the bucket-type probe, which is the first request.
platform::Expected<RmContext, CliError> prepare_recursive(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                          const infra::ZibClient& client, const cli::RmArgs& rm,
                                                          std::string target) {
  auto settings = resolve_batch_settings(args, runtime, rm, kRmLabel, std::move(target));
  if (!settings) return platform::Unexpected(settings.error());
  // The context keeps references to args, client and rm, which must outlive it. Its bucket type,
  // listing mode and strategy hold their defaults until choose_strategy has run.
  return RmContext{args, client, rm, runtime.command_set, std::move(*settings)};
}

// Fills in the bucket type, the listing mode and the strategy.
platform::Expected<void, CliError> choose_strategy(RmContext& context) {
  // The bucket type has to be known first, because both the listing mode and the delete mode are
  // resolved from it.
  auto hns = detect_bucket_type(context.client, context.settings.bucket);
  if (!hns) return platform::Unexpected(hns.error());
  context.hns = *hns;
  context.hierarchical_listing = hierarchical_listing_mode(context.args.run, *hns, context.rm.recursive_list_mode);
  auto mode = resolve_recursive_delete_mode(context.args.run, *hns, context.rm.recursive_delete_mode);
  if (!mode) return platform::Unexpected(mode.error());
  context.strategy = strategy_of(*mode);
  return {};
}

// One request asks the service to delete the directory object and all
// below it.
CommandResult delete_directly(const RmContext& context) {
  // No keys are listed on this path, so there is nothing a filter could be applied to, and the
  // request would delete excluded objects too.
  if (context.rm.include || context.rm.exclude) {
    return platform::Unexpected(
        CliError::validation(set_command(context.args.run, "rm") +
                             " --recursive-delete-mode direct does not support --include/--exclude"));
  }
  // The prefix is the object key of the request below, which dereferences it and relies on this
  // check.
  if (!context.settings.prefix) {
    return platform::Unexpected(
        CliError::validation(set_command(context.args.run, "rm") +
                             " --recursive-delete-mode direct requires an HNS directory object target"));
  }
  infra::QueryMap query;
  query["recursive"] = "true";
  auto deleted =
      domain::execute_object_request(context.client, registry_command("rm recursive direct"), "DELETE",
                                     context.settings.bucket, *context.settings.prefix, query, {}, std::nullopt);
  if (!deleted) return platform::Unexpected(deleted.error());
  // Reached only after the service accepted the delete, so a failed request ends as a command
  // error without a report. The report has one row for the target, however many objects lay below
  // it.
  auto report = BatchReport::create(1, context.settings.report_path, kRmLabel, context.rm.report_failures_only, nullptr,
                                    context.command_set);
  if (!report) return platform::Unexpected(report.error());
  report->record_succeeded("delete", context.settings.target, std::nullopt);
  if (auto finished =
          report->finish(context.settings.report_path, kRmLabel, context.rm.report_failures_only, context.command_set);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  nlohmann::json data =
      batch_summary_data(context.settings.target, 1, *report, context.settings.report_path, std::nullopt);
  // This path writes no manifest, so the summary must not carry a field for one.
  data.erase("manifest_path");
  data["recursive_delete_mode"] = "direct";
  return print_batch_summary(context.args, kRmRecursiveLabel, std::move(data), *report);
}

// A run over a whole bucket has no prefix; an empty one stands in when the relative key is
// computed.
ListingManifestItem object_manifest_item(const RmContext& context, const std::string& key) {
  ListingManifestItem item;
  item.item_type = "object";
  item.source = object_display_path(context.settings.bucket, key);
  item.relative_key = std::string(strip_key_prefix(key, context.settings.prefix.value_or("")));
  return item;
}

// Lists the whole prefix, writes the manifest, then deletes.
CommandResult delete_planned(const RmContext& context, ScanSpinner& spinner) {
  // The listing completes before the first delete, so an error here leaves every object in place.
  // The callback only feeds the spinner's counts.
  auto listed = list_objects_under_prefix(
      context.client, context.settings.bucket, context.settings.prefix, context.hierarchical_listing,
      context.settings.list_concurrency,
      [&spinner](std::size_t objects, std::size_t prefixes) { spinner.record_prefix_listing(objects, prefixes); });
  if (!listed) return platform::Unexpected(listed.error());
  spinner.finish(listed->size(), "object(s)");
  std::vector<std::string> keys;
  keys.reserve(listed->size());
  // The keys are moved out, so the listed objects must not be read for their keys after this loop.
  for (auto& object : *listed) keys.push_back(std::move(object.key));
  const bool bottom_up = context.strategy == RmDeleteStrategy::BottomUp;
  if (bottom_up) {
    // The directory object goes last, even when the listing did not show it.
    if (context.settings.prefix) push_unique_string(keys, *context.settings.prefix);
    // rm_delete_keys sorts the markers again for itself; this sort gives the manifest rows their
    // order.
    sort_planned_items(keys);
  }
  // Taken after the directory object was added and before filtering. Ten listed keys plus an
  // unlisted directory object give 11, even if the filters later skip three of them.
  const std::uint64_t planned = keys.size();
  auto bar = start_count_bar(context.settings.progress,
                             set_command(context.args.run,
                                         "rm [{bar:30.red/blue}] {pos}/{len} files ({per_sec}, ETA {eta})"),
                             planned,
                             context.args.no_color);
  std::vector<ListingManifestItem> rows;
  for (const auto& key : keys) {
    // The same test that rm_delete_keys applies, so the manifest names just the keys that will be
    // deleted. Filtered keys appear as skipped items in the report instead.
    if (recursive_delete_selects(context.rm, key)) {
      rows.push_back(object_manifest_item(context, key));
    }
  }
  // Written before any DELETE is sent: if the manifest cannot be written, the run stops with
  // nothing deleted.
  if (auto written = write_listing_manifest(context.settings.manifest_path, kRmLabel,
                                            count_listing_item_types(std::move(rows)), context.command_set);
      !written) {
    return platform::Unexpected(written.error());
  }
  auto report = BatchReport::create(planned, context.settings.report_path, kRmLabel, context.rm.report_failures_only,
                                    nullptr, context.command_set);
  if (!report) return platform::Unexpected(report.error());
  RmDeleteRun run{context, *report, bar, planned};
  // The run already carries the full count, so count_planned is false; counting again would turn
  // 11 into 22. An error here is a recording failure, since a failed delete is only an item
  // outcome.
  if (auto deleted = rm_delete_keys(run, std::move(keys), bottom_up, false); !deleted) {
    return platform::Unexpected(deleted.error());
  }
  handler_common::progress_finish(bar);
  // Uploads are aborted after the deletes and recorded in the same report, on top of the planned
  // count. With an unreachable endpoint the listing of uploads would have no chance, so it is left
  // out.
  if (context.rm.include_uploads && !run.endpoint.unreachable()) {
    if (auto aborted = rm_abort_incomplete_uploads(context, *report); !aborted) {
      return platform::Unexpected(aborted.error());
    }
  }
  if (auto finished =
          report->finish(context.settings.report_path, kRmLabel, context.rm.report_failures_only, context.command_set);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  // Returned only after the report was finished, so the failed items are on record, and in place
  // of the summary.
  if (auto reason = run.endpoint.reason()) return platform::Unexpected(std::move(*reason));
  return print_batch_summary(context.args, kRmRecursiveLabel,
                             batch_summary_data(context.settings.target, planned, *report, context.settings.report_path,
                                                context.settings.manifest_path),
                             *report);
}

}  // namespace

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::RmArgs& rm) {
  auto target =
      resolve_high_level_target(rm.path, rm.bucket, rm.key, current_display_command(args.run, kRmLabel));
  if (!target) return platform::Unexpected(target.error());
  if (!rm.recursive) return delete_one_object(args, client, rm, *target);
  auto context = prepare_recursive(args, runtime, client, rm, *target);
  if (!context) return platform::Unexpected(context.error());
  // Created ahead of choose_strategy, whose probe is the first request. Paths that do not take the
  // spinner over clear it before they start.
  ScanSpinner spinner(args.run, context->settings.list_echo, std::string(kRmLabel), context->settings.target,
                      handler_common::stderr_progress_target(args.no_color));
  if (auto chosen = choose_strategy(*context); !chosen) return platform::Unexpected(chosen.error());
  if (context->strategy == RmDeleteStrategy::Direct) {
    // This combination can be judged only now, because the strategy is not known until
    // choose_strategy has returned.
    if (rm.all_versions) {
      return platform::Unexpected(
          CliError::validation(set_command(args.run, "rm") +
                               " --recursive-delete-mode direct cannot be combined with --all-versions"));
    }
    spinner.clear();
    return delete_directly(*context);
  }
  // Tested before no_manifest, so all_versions decides the path when both are set.
  if (rm.all_versions) return rm_remove_all_versions(*context, spinner);
  if (rm.no_manifest) {
    // The streaming run opens a spinner of its own.
    spinner.clear();
    return rm_recursive_streaming(*context);
  }
  return delete_planned(*context, spinner);
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::RmArgs& rm) {
  auto target = resolved_target(rm, set_command(run, "rm"), rm.recursive);
  if (!target) return platform::Unexpected(std::move(target).error());
  auto traits = base_traits(run, "rm");
  traits.target = *target;
  traits.source = *target;
  traits.report_path = rm.report_path;
  // Critical for a single object as well as for a recursive run.
  traits.risk_level = agent::RiskLevel::Critical;
  traits.force = rm.force;
  traits.execution_mode = rm.recursive ? "recursive" : "single";
  // The keys of a recursive run are known only once the prefix has been listed; a single delete
  // names its key up front.
  traits.unknown_until_discovery = rm.recursive;
  traits.confirm_command = review_advice(*target);
  copy_output_switches(traits, rm);
  return traits;
}

std::optional<DryRunScan> dry_run_preview(const cli::RmArgs& rm, const HighLevelCommandTraits& traits) {
  // The source is preferred and the target is the fallback; plan_high_level_command sets both to
  // the same value. A value that yields no address gives no preview.
  auto address = scanned_address(traits.source ? *traits.source : traits.target);
  if (!address) return std::nullopt;
  return rm_delete_scan(rm, *address);
}

}  // namespace zib::jovzib::handler
