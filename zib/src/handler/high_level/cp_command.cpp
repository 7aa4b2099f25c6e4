// cp: one object or file, a planned batch with a manifest (the default for
// --recursive), or with --no-manifest a batch that starts the items of
// each listing page, listed level or part of a walk as they are found.

#include <filesystem>
#include <string>
#include <unordered_set>
#include <utility>

#include "handler_common/home_path.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/sorted_file_walk.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/common/batch_outcomes.hpp"
#include "zib/src/handler/common/critical_confirmation.hpp"
#include "zib/src/handler/common/download_files.hpp"
#include "zib/src/handler/common/local_batch.hpp"
#include "zib/src/handler/common/local_files.hpp"
#include "zib/src/handler/common/manifest_paths.hpp"
#include "zib/src/handler/common/planned_manifest.hpp"
#include "zib/src/handler/common/targets.hpp"
#include "zib/src/handler/common/transfer_plans.hpp"
#include "zib/src/handler/common/transfer_setting_inputs.hpp"
#include "zib/src/handler/common/traversal_guard.hpp"
#include "zib/src/handler/common/write_options.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "handler_common/progress_decision.hpp"
#include "zib/src/handler/high_level/transfer_commands.hpp"
#include "zib/src/handler/transfer/source_plan.hpp"

namespace zib::jovzib::handler {

namespace {

using platform::Unexpected;

constexpr std::string_view kCpLabel = "jov-zib cp";

HandlerResult<void> refuse_internal_storage_class(const ZibRuntime& runtime, const cli::TransferFields& fields,
                                                  std::string_view destination) {
  return reject_internal_upload_storage_class(kCpLabel, fields.source, destination, fields.storage_class.has_value(),
                                              runtime.surface);
}

}  // namespace

TransferCommandResult run_local_cp(const agent::GlobalArgs& args, const ZibRuntime& runtime, const cli::CpArgs& cp) {
  if (cp.recursive) {
    auto paths = resolve_batch_paths(runtime, cp, kCpLabel);
    if (!paths) return Unexpected(std::move(paths).error());
    return run_local_copy_batch(local_batch_confirmation(args, cp.source, cp.destination, false), runtime, cp,
                                paths->report, paths->manifest);
  }
  if (auto refused = handler_common::reject_batch_only_options(kCpLabel, batch_only_options_of(cp)); !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto settings = resolve_cp_transfer_settings(cp, runtime.profile);
  if (!settings) return Unexpected(std::move(settings).error());
  auto destination = single_transfer_destination(cp.source, cp.destination);
  if (!destination) return Unexpected(std::move(destination).error());
  LocalCopyOptions options;
  options.overwrite = settings->overwrite_strategy;
  auto copied = copy_local_file(args, cp.source, *destination, options);
  if (!copied) return Unexpected(std::move(copied).error());
  return 0;
}

namespace {

TransferCommandResult run_single_cp(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                    const infra::ZibClient& client, const cli::CpArgs& cp) {
  if (auto refused = handler_common::reject_batch_only_options(kCpLabel, batch_only_options_of(cp)); !refused) {
    return Unexpected(std::move(refused).error());
  }
  const bool show = progress_display_enabled(args, runtime.profile, cp.progress, cp.no_progress);
  auto settings = resolve_cp_transfer_settings(cp, runtime.profile);
  if (!settings) return Unexpected(std::move(settings).error());
  auto options = upload_options_of(cp);
  if (!options) return Unexpected(std::move(options).error());
  auto destination = single_transfer_destination(cp.source, cp.destination);
  if (!destination) return Unexpected(std::move(destination).error());
  if (auto refused = refuse_internal_storage_class(runtime, cp, *destination); !refused) {
    return Unexpected(std::move(refused).error());
  }
  // A directory marker becomes a local folder, with no request sent.
  if (!is_remote_text(*destination)) {
    auto marker = parse_remote_uri_opt(cp.source);
    if (!marker) return Unexpected(std::move(marker).error());
    if (*marker) {
      auto made = make_local_directory(args, cp.source, std::filesystem::path(*destination), DownloadContext{});
      if (!made) return Unexpected(std::move(made).error());
      return 0;
    }
  }
  auto item = item_settings(*options, *settings, cp.checkpoint, cp.checkpoint_dir, args);
  // The bar counts the source's bytes and moves as they go.
  const auto bar = new_transfer_progress_bar(show, std::string(kCpLabel), show ? single_transfer_size(client, cp.source) : 0,
                                             handler_common::stderr_progress_target(args.no_color));
  item.progress = bar;
  auto outcome = transfer_result_of(transfer::execute_single_transfer(client, args, item, cp.source, *destination));
  finish_transfer_progress(bar, outcome.has_value());
  if (!outcome) return Unexpected(std::move(outcome).error());
  const std::string operation = transfer_operation_name(cp.source, *destination);
  if (auto printed = output_single_transfer(args, kCpLabel, operation, cp.source, *destination, *outcome); !printed) {
    return Unexpected(std::move(printed).error());
  }
  return 0;
}

// The manifest rows of the items, then of the skipped links, written as
// they are numbered.
HandlerResult<PlannedManifest> write_cp_plan(const std::optional<std::string>& manifest_path,
                                             ConfigBinaryKind surface, const CompactSource& source) {
  auto plan = PlannedManifest::open(manifest_path, kCpLabel, surface);
  if (!plan) return Unexpected(std::move(plan).error());
  auto cursor = source.items.cursor();
  for (TransferItem item; cursor.next(item);) {
    auto added = plan->add(to_transfer_manifest_item(item, transfer_operation_name(item.source, item.destination)));
    if (!added) return Unexpected(std::move(added).error());
  }
  for (auto& step : skipped_link_steps(source.links)) {
    if (auto added = plan->add(std::move(step)); !added) return Unexpected(std::move(added).error());
  }
  return plan;
}

struct RecursiveCp {
  const agent::GlobalArgs& args;
  const ZibRuntime& runtime;
  const infra::ZibClient& client;
  const cli::CpArgs& cp;
  handler_common::TransferSettings settings;
  transfer::TransferItemSettings item;
  bool show = false;
  bool list_echo = false;
};

// The --confirm value of a risky batch: the one the entry asked for.
std::string cp_confirm_target(const cli::CpArgs& cp) {
  return batch_traversal_confirm_target(cp.source, cp.destination, false, cp.destination);
}

TransferCommandResult run_planned_cp(const RecursiveCp& run) {
  const std::string confirm_target = cp_confirm_target(run.cp);
  auto source = plan_compact_source(
      run.args, run.client,
      source_planning(kCpLabel, run.cp, run.settings, run.cp.force, false, confirm_target, run.list_echo));
  if (!source) return Unexpected(std::move(source).error());
  const CompactTransferItems* items = &source->items;
  const ZibRuntime& runtime = run.runtime;
  auto report_path = resolve_batch_report_path(runtime.profile, run.cp.report_path, kCpLabel, runtime.surface);
  if (!report_path) return Unexpected(std::move(report_path).error());
  auto manifest_path = resolve_manifest_path(runtime.profile, run.cp.manifest_path, false, kCpLabel, runtime.surface);
  if (!manifest_path) return Unexpected(std::move(manifest_path).error());
  auto plan = write_cp_plan(*manifest_path, runtime.surface, *source);
  if (!plan) return Unexpected(std::move(plan).error());
  auto report = BatchReport::create_for_plan(plan->item_count(), *report_path, kCpLabel, run.cp.report_failures_only,
                                             plan->take_actions(), runtime.surface);
  if (!report) return Unexpected(std::move(report).error());
  BatchProgress progress = new_batch_progress(kCpLabel, run.cp.source, run.cp.destination, *report_path,
                                              *manifest_path, *items, run.settings, run.cp.checkpoint, run.show);
  const PlannedBatch batch{run.args, run.client, run.item, run.settings, run.settings.batch_concurrency};
  run_compact_items(batch, *items, [&](const TransferItem& item, const TransferResult& result) {
    if (result && !result->skipped) advance_batch_bar(progress, item, run.settings, run.cp.checkpoint);
    report->record_item_outcome(progress, transfer_operation_name(item.source, item.destination), item.source,
                                item.destination, item.size, result ? nullptr : &result.error(),
                                result && result->skipped);
  });
  record_skipped_links(*report, source->links);
  for (std::size_t i = 0; i < source->links.size(); ++i) progress.record_skipped();
  nlohmann::json summary = progress.finish_output_value();
  if (auto finished = report->finish(*report_path, kCpLabel, run.cp.report_failures_only, runtime.surface);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  summary["status"] = report->failed() > 0 ? "partial_failure" : "succeeded";
  if (auto printed = output_result(run.args, agent::Envelope::success(std::string(kCpLabel), std::move(summary)));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report->failed() > 0 ? 1 : 0;
}

// Items run in groups as they are found: each listing page of a flat
// listing, each level of a level-by-level one, or each thousand files of a
// local walk.
class StreamedCp {
 public:
  StreamedCp(const RecursiveCp& run, BatchReport& report)
      : run_(run),
        confirm_target_(cp_confirm_target(run.cp)),
        report_(report),
        spinner_(new_items_spinner(run.show, std::string(kCpLabel),
                                   handler_common::stderr_progress_target(run.args.no_color))),
        batch_{run.args, run.client, run.item, run.settings, run.settings.batch_concurrency},
        feed_(batch_, [this](const TransferItem& item, const TransferResult& result) {
          record_transfer_outcome(report_, spinner_, item.source, item.destination, result);
          ++processed_;
        }) {}

  // The group's items join those still running; none wait for the group.
  HandlerResult<void> run_group(SourceItems found) {
    found = kept_by_filters(std::move(found), run_.cp.include, run_.cp.exclude);
    record_skipped_links(report_, found.links);
    processed_ += found.links.size();
    std::vector<TransferItem> items = std::move(found.items);
    if (auto guard = confirm_traversal_risk(run_.args, kCpLabel, run_.cp.force, false, confirm_target_, items);
        !guard) {
      return Unexpected(std::move(guard).error());
    }
    for (auto& item : items) {
      if (!feed_.start(std::move(item))) break;
    }
    return {};
  }

  void finish() {
    feed_.finish();
    finish_items_spinner(spinner_, processed_);
  }

 private:
  const RecursiveCp& run_;
  std::string confirm_target_;
  BatchReport& report_;
  handler_common::ProgressHandle spinner_;
  std::uint64_t processed_ = 0;
  const PlannedBatch batch_;
  ItemFeed feed_;
};

HandlerResult<void> stream_remote_source(const RecursiveCp& run, StreamedCp& streamed) {
  auto uri = parse_zib_uri(run.cp.source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  const std::string prefix = normalize_prefix(uri->key);
  auto parent = include_parent_prefix(run.cp.source, run.cp.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  auto hierarchical = recursive_listing_is_hierarchical(run.client, uri->bucket, run.cp.recursive_list_mode);
  if (!hierarchical) return Unexpected(std::move(hierarchical).error());
  const auto listed_prefix = prefix.empty() ? std::nullopt : std::optional<std::string>(prefix);
  if (*hierarchical) {
    // Each level as it is listed. Only a folder marker can come back twice
    // (with the level above and with its own), so only markers are remembered.
    std::unordered_set<std::string> markers_seen;
    domain::WalkOptions options;
    options.list_concurrency = static_cast<std::size_t>(std::max<std::uint64_t>(1, run.settings.list_concurrency));
    auto walked = domain::walk_objects_hierarchical(
        run.client, uri->bucket, listed_prefix, options, [&](domain::ScannedLevel& level) -> infra::ClientResult<void> {
          std::erase_if(level.objects, [&](const ListedObject& object) {
            return object.key.ends_with('/') && !markers_seen.insert(object.key).second;
          });
          auto items = plan_listed_transfers(uri->bucket, prefix, run.cp.destination, *parent, level.objects);
          if (!items) return Unexpected(std::move(items).error());
          return streamed.run_group({std::move(*items), {}});
        });
    if (!walked) return Unexpected(std::move(walked).error());
    return {};
  }
  auto paged = domain::for_each_listing_page(
      run.client, uri->bucket, listed_prefix, std::nullopt,
      [&](domain::ListObjectsPage& page) -> infra::ClientResult<void> {
        auto items = plan_listed_transfers(uri->bucket, prefix, run.cp.destination, *parent, page.objects);
        if (!items) return Unexpected(std::move(items).error());
        return streamed.run_group({std::move(*items), {}});
      });
  if (!paged) return Unexpected(std::move(paged).error());
  return {};
}

// A local folder in groups of a thousand files as the walk meets them;
// its links (never followed) as a last group.
HandlerResult<void> stream_local_source(const RecursiveCp& run, StreamedCp& streamed) {
  constexpr std::size_t kGroupFiles = 1000;
  const std::filesystem::path root(run.cp.source);
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    return Unexpected(agent::CliError::validation("recursive source '" + run.cp.source +
                                                  "' must be a local directory or zib:// prefix"));
  }
  auto parent = include_parent_prefix(run.cp.source, run.cp.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  SourceItems group;
  std::vector<std::filesystem::path> links;
  HandlerResult<void> streaming;
  auto walked = handler_common::walk_sorted_files(
      root, [&](const std::filesystem::path& path, handler_common::WalkedEntry kind) {
        if (kind == handler_common::WalkedEntry::Link) {
          links.push_back(path);
          return true;
        }
        auto item = derive_sync_destination(root, path, run.cp.destination, *parent);
        if (!item) {
          streaming = Unexpected(std::move(item).error());
          return false;
        }
        group.items.push_back(std::move(*item));
        if (group.items.size() < kGroupFiles) return true;
        streaming = streamed.run_group(std::exchange(group, SourceItems{}));
        return streaming.has_value();
      });
  if (!walked) return Unexpected(agent::CliError::io(std::move(walked).error()));
  if (!streaming) return streaming;
  for (const auto& link : links) {
    auto relative = local_relative_key(root, link, *parent);
    if (!relative) return Unexpected(std::move(relative).error());
    group.links.push_back({std::move(*relative), handler_common::path_to_text(link)});
  }
  return streamed.run_group(std::move(group));
}

TransferCommandResult run_streamed_cp(const RecursiveCp& run) {
  const ZibRuntime& runtime = run.runtime;
  auto report_path = resolve_batch_report_path(runtime.profile, run.cp.report_path, kCpLabel, runtime.surface);
  if (!report_path) return Unexpected(std::move(report_path).error());
  auto report = BatchReport::create(0, *report_path, kCpLabel, run.cp.report_failures_only, nullptr,
                                    runtime.surface);
  if (!report) return Unexpected(std::move(report).error());
  StreamedCp streamed(run, *report);
  HandlerResult<void> discovered;
  if (is_remote_text(run.cp.source)) {
    discovered = stream_remote_source(run, streamed);
  } else {
    discovered = stream_local_source(run, streamed);
  }
  streamed.finish();
  if (auto finished = report->finish(*report_path, kCpLabel, run.cp.report_failures_only, runtime.surface);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (!discovered) return Unexpected(std::move(discovered).error());
  if (auto printed = output_batch_summary(run.args, kCpLabel, run.cp.source, run.cp.destination, *report_path,
                                          std::nullopt, *report);
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report->failed() > 0 ? 1 : 0;
}

TransferCommandResult run_recursive_cp(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                       const infra::ZibClient& client, const cli::CpArgs& cp) {
  const bool show = progress_display_enabled(args, runtime.profile, cp.progress, cp.no_progress);
  const bool list_echo = handler_common::progress_visible(args, cp.list_echo, cp.no_list_echo);
  auto options = upload_options_of(cp);
  if (!options) return Unexpected(std::move(options).error());
  if (auto refused = refuse_internal_storage_class(runtime, cp, cp.destination); !refused) {
    return Unexpected(std::move(refused).error());
  }
  if (is_remote_text(cp.source) && is_remote_text(cp.destination)) {
    if (auto overlap = check_prefix_overlap(cp.source, cp.destination, cp.include_parent, "cp"); !overlap) {
      return Unexpected(std::move(overlap).error());
    }
  }
  auto settings = resolve_cp_transfer_settings(cp, runtime.profile);
  if (!settings) return Unexpected(std::move(settings).error());
  const RecursiveCp run{args,       runtime, client, cp, *settings,
                        contained_in(item_settings(*options, *settings, cp.checkpoint, cp.checkpoint_dir, args),
                                     cp.source, cp.destination),
                        show,       list_echo};
  return cp.no_manifest ? run_streamed_cp(run) : run_planned_cp(run);
}

}  // namespace

TransferCommandResult run_cp(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::CpArgs& cp) {
  return cp.recursive ? run_recursive_cp(args, runtime, client, cp) : run_single_cp(args, runtime, client, cp);
}

}  // namespace zib::jovzib::handler
