// cp: one object or file, a planned batch with a manifest (the default for
// --recursive), or with --no-manifest a batch that starts the items of
// each listing page, listed level or part of a walk as they are found.

#include <filesystem>
#include <string>
#include <utility>

#include "handler_common/home_path.hpp"
#include "handler_common/progress.hpp"
#include "zib/src/handler/transfer_batch/batch_outcomes.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/guard/critical_confirmation.hpp"
#include "zib/src/handler/transfer_batch/download_files.hpp"
#include "zib/src/handler/transfer_batch/local_batch.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/checkpoint/planned_manifest.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"
#include "zib/src/handler/transfer_batch/traversal_guard.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "handler_common/progress_decision.hpp"
#include "zib/src/handler/high_level/batch_bar.hpp"
#include "zib/src/handler/high_level/batch_source.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/item_feed.hpp"
#include "zib/src/handler/high_level/transfer_batch_settings.hpp"
#include "zib/src/handler/high_level/transfer_object_requests.hpp"
#include "zib/src/handler/transfer/source_plan.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"

namespace zib::jovzib::handler {

namespace {

using platform::Unexpected;

constexpr RegistryCommandLabel kCpLabel{"cp"};

HandlerResult<void> refuse_internal_storage_class(const ZibRuntime& runtime, const cli::TransferFields& fields,
                                                  std::string_view destination) {
  return reject_internal_upload_storage_class(kCpLabel, fields.source, destination, fields.storage_class.has_value(),
                                              runtime.command_set);
}

CommandResult run_local_cp(const agent::GlobalArgs& args, const ZibRuntime& runtime, const cli::CpArgs& cp) {
  if (cp.recursive) {
    auto paths = resolve_batch_paths(runtime, cp, kCpLabel);
    if (!paths) return Unexpected(std::move(paths).error());
    return run_local_copy_batch(local_batch_confirmation(args, cp.source, cp.destination, false), runtime, cp,
                                paths->report, paths->manifest, {run_output_target(args.run), std::nullopt});
  }
  if (auto refused = handler_common::reject_batch_only_options(current_display_command(args.run, kCpLabel),
                                                               batch_only_options_of(cp));
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto settings = resolve_cp_transfer_settings(cp, runtime.profile);
  if (!settings) return Unexpected(std::move(settings).error());
  auto destination = single_transfer_destination(cp.source, cp.destination);
  if (!destination) return Unexpected(std::move(destination).error());
  LocalCopyOptions options;
  options.overwrite = settings->overwrite_strategy;
  auto copied = copy_local_file(args, cp.source, *destination, options, run_output_target(args.run));
  if (!copied) return Unexpected(std::move(copied).error());
  return 0;
}

CommandResult run_single_cp(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                    const infra::ZibClient& client, const cli::CpArgs& cp) {
  if (auto refused = handler_common::reject_batch_only_options(current_display_command(args.run, kCpLabel),
                                                               batch_only_options_of(cp));
      !refused) {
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
      auto made = make_local_directory(args, cp.source, std::filesystem::path(*destination), DownloadContext{},
                                       run_output_target(args.run));
      if (!made) return Unexpected(std::move(made).error());
      return 0;
    }
  }
  auto item = item_settings(*options, *settings, cp.checkpoint, cp.checkpoint_dir, args, show);
  // The bar counts the source's bytes and moves as they go.
  const auto bar = new_transfer_progress_bar(args.run, show, std::string(kCpLabel), show ? single_transfer_size(client, cp.source) : 0,
                                             handler_common::stderr_progress_target(args.no_color));
  item.progress = bar;
  auto outcome = transfer_result_of(transfer::execute_single_transfer(client, args, item, cp.source, *destination));
  finish_transfer_progress(bar, outcome.has_value());
  if (!outcome) return Unexpected(std::move(outcome).error());
  const std::string operation = transfer_operation_name(cp.source, *destination);
  if (auto printed = output_single_transfer(args, kCpLabel, operation, cp.source, *destination, *outcome,
                                            run_output_target(args.run));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return 0;
}

// The manifest rows of the items, then of the skipped links, written as
// they are numbered.
HandlerResult<PlannedManifest> write_cp_plan(const std::optional<std::string>& manifest_path,
                                             agent::CommandSetKind command_set, const CompactSource& source) {
  auto plan = PlannedManifest::open(manifest_path, kCpLabel, command_set);
  if (!plan) return Unexpected(std::move(plan).error());
  auto cursor = source.items.cursor();
  for (TransferItem item; cursor.next(item);) {
    auto added = plan->add(to_transfer_manifest_item(item, transfer_operation_name(item.source, item.destination)));
    if (!added) return Unexpected(std::move(added).error());
  }
  for (auto& step : skipped_link_steps(source.links)) {
    if (auto added = plan->add(std::move(step)); !added) return Unexpected(std::move(added).error());
  }
  if (auto finished = plan->finish(); !finished) return Unexpected(std::move(finished).error());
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

CommandResult run_planned_cp(const RecursiveCp& run) {
  const std::string confirm_target = cp_confirm_target(run.cp);
  auto source = plan_compact_source(
      run.args, run.client,
      source_planning(kCpLabel, run.cp, run.settings, run.cp.force, false, confirm_target, run.list_echo));
  if (!source) return Unexpected(std::move(source).error());
  const CompactTransferItems* items = &source->items;
  const ZibRuntime& runtime = run.runtime;
  auto report_path = resolve_batch_report_path(runtime.profile, run.cp.report_path, kCpLabel, runtime.command_set);
  if (!report_path) return Unexpected(std::move(report_path).error());
  auto manifest_path = resolve_manifest_path(runtime.profile, run.cp.manifest_path, false, kCpLabel, runtime.command_set);
  if (!manifest_path) return Unexpected(std::move(manifest_path).error());
  auto plan = write_cp_plan(*manifest_path, runtime.command_set, *source);
  if (!plan) return Unexpected(std::move(plan).error());
  auto report = BatchReport::create_for_plan(plan->item_count(), *report_path, kCpLabel, run.cp.report_failures_only,
                                             plan->take_actions(), runtime.command_set);
  if (!report) return Unexpected(std::move(report).error());
  BatchProgress progress = new_batch_progress(run.runtime.command_set, kCpLabel, run.cp.source, run.cp.destination, *report_path,
                                              *manifest_path, *items, run.settings, run.cp.checkpoint, run.show);
  const PlannedBatch batch{run.args, run.client, run.item, run.settings, run.settings.batch_concurrency};
  const auto unreachable = run_compact_items(batch, *items, [&](const TransferItem& item, const TransferResult& result) {
    if (result && !result->skipped) advance_batch_bar(progress, item, run.settings, run.cp.checkpoint);
    report->record_item_outcome(progress, transfer_operation_name(item.source, item.destination), item.source,
                                item.destination, item.size, result ? nullptr : &result.error(),
                                result && result->skipped);
  });
  record_skipped_links(*report, source->links);
  for (std::size_t i = 0; i < source->links.size(); ++i) progress.record_skipped();
  nlohmann::json summary = progress.finish_output_value();
  if (auto finished = report->finish(*report_path, kCpLabel, run.cp.report_failures_only, runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (unreachable) return Unexpected(*unreachable);
  summary["status"] = report->failed() > 0 ? "partial_failure" : "succeeded";
  if (auto printed = output_result(run.args, agent::Envelope::success(std::string(kCpLabel), std::move(summary)),
                                     run_output_target(run.args.run));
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
        spinner_(new_items_spinner(run.args.run, run.show, std::string(kCpLabel),
                                   handler_common::stderr_progress_target(run.args.no_color))),
        batch_{run.args, run.client, run.item, run.settings, run.settings.batch_concurrency},
        feed_(batch_, [this](const TransferItem& item, const TransferResult& result) {
          record_transfer_outcome(report_, spinner_, item.source, item.destination, result,
                                  agent::error_stream(run_.args.run));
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

  std::optional<agent::CliError> unreachable() const { return feed_.unreachable(); }

 private:
  const RecursiveCp& run_;
  std::string confirm_target_;
  BatchReport& report_;
  handler_common::ProgressHandle spinner_;
  std::uint64_t processed_ = 0;
  const PlannedBatch batch_;
  ItemFeed feed_;
};

CommandResult run_streamed_cp(const RecursiveCp& run) {
  const ZibRuntime& runtime = run.runtime;
  auto report_path = resolve_batch_report_path(runtime.profile, run.cp.report_path, kCpLabel, runtime.command_set);
  if (!report_path) return Unexpected(std::move(report_path).error());
  auto report = BatchReport::create(0, *report_path, kCpLabel, run.cp.report_failures_only, nullptr,
                                    runtime.command_set);
  if (!report) return Unexpected(std::move(report).error());
  StreamedCp streamed(run, *report);
  const StreamedSource source{run.cp.source, run.cp.destination, run.cp.include_parent, run.cp.recursive_list_mode,
                              run.settings.list_concurrency};
  HandlerResult<void> discovered =
      stream_source_groups(run.args.run, run.client, source, [&](SourceItems group) { return streamed.run_group(std::move(group)); });
  streamed.finish();
  if (auto finished = report->finish(*report_path, kCpLabel, run.cp.report_failures_only, runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (auto unreachable = streamed.unreachable()) return Unexpected(std::move(*unreachable));
  if (!discovered) return Unexpected(std::move(discovered).error());
  if (auto printed = output_batch_summary(run.args, kCpLabel, run.cp.source, run.cp.destination, *report_path,
                                          std::nullopt, *report, run_output_target(run.args.run));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report->failed() > 0 ? 1 : 0;
}

CommandResult run_recursive_cp(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                       const infra::ZibClient& client, const cli::CpArgs& cp) {
  if (auto buckets = check_batch_buckets(cp.source, cp.destination); !buckets) {
    return Unexpected(std::move(buckets).error());
  }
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
                        contained_in(item_settings(*options, *settings, cp.checkpoint, cp.checkpoint_dir, args, show),
                                     cp.source, cp.destination),
                        show,       list_echo};
  return cp.no_manifest ? run_streamed_cp(run) : run_planned_cp(run);
}

}  // namespace

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::CpArgs& cp) {
  return cp.recursive ? run_recursive_cp(args, runtime, client, cp) : run_single_cp(args, runtime, client, cp);
}

std::optional<CommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                        const cli::CpArgs& cp) {
  if (!is_local_only_transfer(cp.source, cp.destination)) return std::nullopt;
  return run_local_cp(args, runtime, cp);
}

std::optional<std::string> bandwidth_limit(const cli::CpArgs& cp) { return cp.bandwidth_limit; }

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CpArgs& cp, std::string_view label) {
  // A checkpointed upload keeps its multipart upload and a ranged download
  // its finished ranges; a batch keeps no list of the files it finished, so
  // its rerun copies them again.
  using handler_common::ResumeAdvice;
  const ResumeAdvice advice =
      cp.recursive ? (cp.checkpoint ? ResumeAdvice::BatchStartsOverKeepingParts : ResumeAdvice::BatchStartsOver)
                   : (cp.checkpoint ? ResumeAdvice::RunAgain : ResumeAdvice::AddCheckpoint);
  return remote_transfer(label, cp, advice);
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::CpArgs& cp) {
  auto traits = transfer_traits("cp", cp, cp.recursive, run);
  if (!traits) return traits;
  traits->risk_level = cp.force ? agent::RiskLevel::Medium : agent::RiskLevel::Low;
  traits->checkpoint = cp.checkpoint;
  traits->force = cp.force;
  return traits;
}

}  // namespace zib::jovzib::handler
