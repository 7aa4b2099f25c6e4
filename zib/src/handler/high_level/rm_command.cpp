#include "zib/src/handler/high_level/rm_command.hpp"

#include <string>
#include <utility>
#include <vector>

#include "handler_common/progress_decision.hpp"
#include "handler_common/transfer_settings.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/common/batch_progress.hpp"
#include "zib/src/handler/common/batch_report.hpp"
#include "zib/src/handler/common/listing.hpp"
#include "zib/src/handler/common/listing_modes.hpp"
#include "zib/src/handler/common/manifest_paths.hpp"
#include "zib/src/handler/common/output.hpp"
#include "zib/src/handler/common/targets.hpp"
#include "zib/src/handler/common/transfer_setting_inputs.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/high_level/rm_context.hpp"
#include "zib/src/handler/high_level/rm_delete_engine.hpp"
#include "zib/src/handler/high_level/rm_versions_uploads.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using CommandResult = platform::Expected<int, CliError>;

constexpr std::string_view kRmLabel = "jov-zib rm";
constexpr std::string_view kRecursiveLabel = "jov-zib rm recursive";

handler_common::BatchOnlyOptions batch_only_options_given(const cli::RmArgs& rm) {
  return {rm.report_path.has_value(),       rm.report_failures_only, rm.manifest_path.has_value(),
          rm.no_manifest,                   rm.batch_concurrency.has_value(),
          rm.list_concurrency.has_value()};
}

CommandResult delete_one_object(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::RmArgs& rm,
                                const std::string& target) {
  if (auto refused = handler_common::reject_batch_only_options(kRmLabel, batch_only_options_given(rm)); !refused) {
    return platform::Unexpected(refused.error());
  }
  auto uri = parse_zib_uri(target, false);
  if (!uri) return platform::Unexpected(uri.error());
  auto deleted =
      domain::execute_object_request(client, kRmLabel, "DELETE", uri->bucket, *uri->key, {}, {}, std::nullopt);
  if (!deleted) return platform::Unexpected(deleted.error());
  if (auto printed = output_result(args, *deleted); !printed) return platform::Unexpected(printed.error());
  return 0;
}

RmDeleteStrategy strategy_of(const std::optional<cli::ZibRecursiveDeleteMode>& mode) {
  if (!mode) return RmDeleteStrategy::Planned;
  return *mode == cli::ZibRecursiveDeleteMode::Direct ? RmDeleteStrategy::Direct : RmDeleteStrategy::BottomUp;
}

// Everything up to the bucket-type probe, which is the first request.
platform::Expected<RmContext, CliError> prepare_recursive(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                          const infra::ZibClient& client, const cli::RmArgs& rm,
                                                          std::string target) {
  RmContext context{args, client, rm};
  context.surface = runtime.surface;
  auto report_path = resolve_batch_report_path(runtime.profile, rm.report_path, kRmLabel, runtime.surface);
  if (!report_path) return platform::Unexpected(report_path.error());
  context.report_path = std::move(*report_path);
  auto manifest_path =
      resolve_manifest_path(runtime.profile, rm.manifest_path, rm.no_manifest, kRmLabel, runtime.surface);
  if (!manifest_path) return platform::Unexpected(manifest_path.error());
  context.manifest_path = std::move(*manifest_path);
  context.progress = progress_display_enabled(args, runtime.profile, rm.progress, rm.no_progress);
  context.list_echo = handler_common::progress_visible(args, rm.list_echo, rm.no_list_echo);
  const auto profile_values = handler_common::transfer_profile_values(runtime.profile);
  auto batch = handler_common::resolve_batch_concurrency(rm.batch_concurrency, profile_values);
  if (!batch) return platform::Unexpected(batch.error());
  auto list = handler_common::resolve_list_concurrency(rm.list_concurrency, profile_values);
  if (!list) return platform::Unexpected(list.error());
  context.batch_concurrency = std::max<std::uint64_t>(*batch, 1);
  context.list_concurrency = std::max<std::uint64_t>(*list, 1);
  auto uri = parse_zib_uri(target, true);
  if (!uri) return platform::Unexpected(uri.error());
  context.bucket = uri->bucket;
  // A key of "/" alone names the whole bucket, like no key at all.
  if (std::string prefix = normalize_dir_prefix(uri->key); !prefix.empty()) context.prefix = std::move(prefix);
  context.target = std::move(target);
  return context;
}

// Fills in the bucket type, the listing mode and the strategy.
platform::Expected<void, CliError> choose_strategy(RmContext& context) {
  auto hns = detect_bucket_type(context.client, context.bucket);
  if (!hns) return platform::Unexpected(hns.error());
  context.hns = *hns;
  context.hierarchical_listing = hierarchical_listing_mode(*hns, context.rm.recursive_list_mode);
  auto mode = resolve_recursive_delete_mode(*hns, context.rm.recursive_delete_mode);
  if (!mode) return platform::Unexpected(mode.error());
  context.strategy = strategy_of(*mode);
  return {};
}

// One request asks the service to delete the directory object and all
// below it.
CommandResult delete_directly(const RmContext& context) {
  if (context.rm.include || context.rm.exclude) {
    return platform::Unexpected(
        CliError::validation("jov-zib rm --recursive-delete-mode direct does not support --include/--exclude"));
  }
  if (!context.prefix) {
    return platform::Unexpected(
        CliError::validation("jov-zib rm --recursive-delete-mode direct requires an HNS directory object target"));
  }
  infra::QueryMap query;
  query["recursive"] = "true";
  auto deleted = domain::execute_object_request(context.client, "jov-zib rm recursive direct", "DELETE",
                                                context.bucket, *context.prefix, query, {}, std::nullopt);
  if (!deleted) return platform::Unexpected(deleted.error());
  auto report = BatchReport::create(1, context.report_path, kRmLabel, context.rm.report_failures_only, nullptr,
                                    context.surface);
  if (!report) return platform::Unexpected(report.error());
  report->record_succeeded("delete", context.target, std::nullopt);
  if (auto finished = report->finish(context.report_path, kRmLabel, context.rm.report_failures_only,
                                     context.surface);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  nlohmann::json data = batch_summary_data(context.target, 1, *report, context.report_path, std::nullopt);
  data.erase("manifest_path");
  data["recursive_delete_mode"] = "direct";
  return print_batch_summary(context.args, kRecursiveLabel, std::move(data), *report);
}

ListingManifestItem object_manifest_item(const RmContext& context, const std::string& key) {
  ListingManifestItem item;
  item.item_type = "object";
  item.source = object_display_path(context.bucket, key);
  item.relative_key = std::string(strip_key_prefix(key, context.prefix.value_or("")));
  return item;
}

// Lists the whole prefix, writes the manifest, then deletes.
CommandResult delete_planned(const RmContext& context, ScanSpinner& spinner) {
  auto listed = list_objects_under_prefix(
      context.client, context.bucket, context.prefix, context.hierarchical_listing, context.list_concurrency,
      [&spinner](std::size_t objects, std::size_t prefixes) { spinner.record_prefix_listing(objects, prefixes); });
  if (!listed) return platform::Unexpected(listed.error());
  spinner.finish(listed->size(), "object(s)");
  std::vector<std::string> keys;
  keys.reserve(listed->size());
  for (auto& object : *listed) keys.push_back(std::move(object.key));
  const bool bottom_up = context.strategy == RmDeleteStrategy::BottomUp;
  if (bottom_up) {
    // The directory object goes last, even when the listing did not show it.
    if (context.prefix) push_unique_string(keys, *context.prefix);
    sort_planned_items(keys);
  }
  const std::uint64_t planned = keys.size();
  auto bar = start_count_bar(context.progress, "jov-zib rm [{bar:30.red/blue}] {pos}/{len} files ({per_sec}, ETA {eta})",
                             planned, context.args.no_color);
  std::vector<ListingManifestItem> rows;
  for (const auto& key : keys) {
    if (passes_include_exclude(key, context.rm.include, context.rm.exclude)) {
      rows.push_back(object_manifest_item(context, key));
    }
  }
  if (auto written = write_listing_manifest(context.manifest_path, kRmLabel, count_listing_item_types(std::move(rows)),
                                            context.surface);
      !written) {
    return platform::Unexpected(written.error());
  }
  auto report = BatchReport::create(planned, context.report_path, kRmLabel, context.rm.report_failures_only, nullptr,
                                    context.surface);
  if (!report) return platform::Unexpected(report.error());
  RmDeleteRun run{context, *report, bar, planned};
  if (auto deleted = rm_delete_keys(run, std::move(keys), bottom_up, false); !deleted) {
    return platform::Unexpected(deleted.error());
  }
  handler_common::progress_finish(bar);
  if (context.rm.include_uploads) {
    if (auto aborted = rm_abort_incomplete_uploads(context, *report); !aborted) {
      return platform::Unexpected(aborted.error());
    }
  }
  if (auto finished = report->finish(context.report_path, kRmLabel, context.rm.report_failures_only,
                                     context.surface);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  return print_batch_summary(
      context.args, kRecursiveLabel,
      batch_summary_data(context.target, planned, *report, context.report_path, context.manifest_path), *report);
}

}  // namespace

CommandResult run_rm(const agent::GlobalArgs& args, const ZibRuntime& runtime, const infra::ZibClient& client,
                     const cli::RmArgs& rm) {
  auto target = resolve_high_level_target(rm.path, rm.bucket, rm.key, kRmLabel);
  if (!target) return platform::Unexpected(target.error());
  if (!rm.recursive) return delete_one_object(args, client, rm, *target);
  auto context = prepare_recursive(args, runtime, client, rm, *target);
  if (!context) return platform::Unexpected(context.error());
  ScanSpinner spinner(context->list_echo, std::string(kRmLabel), context->target,
                      handler_common::stderr_progress_target(args.no_color));
  if (auto chosen = choose_strategy(*context); !chosen) return platform::Unexpected(chosen.error());
  if (context->strategy == RmDeleteStrategy::Direct) {
    if (rm.all_versions) {
      return platform::Unexpected(
          CliError::validation("jov-zib rm --recursive-delete-mode direct cannot be combined with --all-versions"));
    }
    spinner.clear();
    return delete_directly(*context);
  }
  if (rm.all_versions) return rm_remove_all_versions(*context, spinner);
  if (rm.no_manifest) {
    spinner.clear();
    return rm_recursive_streaming(*context);
  }
  return delete_planned(*context, spinner);
}

}  // namespace zib::jovzib::handler
