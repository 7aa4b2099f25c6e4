/*
 * Moves a tree in one of two ways and reports it as a batch. The planned way copies everything,
 * derives one source removal per planned transfer, and only then deletes; the streaming way leaves
 * copy and delete to a single engine call. In the planned way one report passes through copy,
 * removal and output, and a record of the local files sent travels from the copy to the removal,
 * so that order is fixed. Both ways end in the same step, which writes the report files, prints
 * the envelope and picks the exit code.
 */
#include "kelmor/src/handler/high_level/commands/mv_recursive.hpp"

#include <mutex>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "handler_common/home_path.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/remote_move.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::kelmor::handler {
namespace {

// The copy of the planned engine: a plain `cp --recursive` that always
// overwrites and keeps no checkpoint; the unit, threshold and part
// concurrency of `mv` do not reach it.
cli::CpArgs planned_copy_args(const cli::MvArgs& mv) {
  // The shared options are assigned through the base class, so the settings below must come after
  // it or they would be overwritten. by_name is cleared because the command has already resolved
  // names.
  cli::CpArgs cp;
  static_cast<cli::TransferOptions&>(cp) = mv;
  cp.by_name = false;
  cp.recursive = true;
  cp.checkpoint = false;
  cp.checkpoint_threshold.reset();
  cp.multipart_concurrency.reset();
  cp.progress_granularity.reset();
  cp.overwrite_strategy = cli::OverwriteStrategy::Force;
  cp.no_clobber = false;
  return cp;
}

DirectoryTransfer tree_transfer(const agent::GlobalArgs& args, const CommandContext& context, const cli::MvArgs& mv,
                                const handler_common::TransferSettings& settings) {
  return command_directory_transfer(mv, "mv", settings,
                                    command_progress_shown(args, context.profile, mv.progress, mv.no_progress),
                                    args.no_color, agent::error_stream(args.run));
}

// One "delete-source" entry per planned transfer, with its size and tags.
std::vector<ManifestItem> delete_source_entries(const BatchReport& report) {
  std::vector<ManifestItem> entries;
  for (const ManifestItem& planned : batch_manifest_items(report)) {
    entries.push_back(ManifestItem{"delete-source", planned.source, std::nullopt, planned.size, planned.etag,
                                   planned.crc64});
  }
  return entries;
}

void record_source_removal(BatchReport& report, const std::string& source, const HighLevelResult<void>& removed) {
  if (removed) {
    record_batch_success(report, source, std::nullopt, "delete-source");
  } else {
    record_batch_failure(report, source, std::nullopt, "delete-source", removed.error());
  }
}

// The source goes only after a complete, unfiltered copy, each moved file
// on its own (a drive file only while it is the version that was copied, a
// local one only while it is the file that was sent), then the folders it
// leaves; the rows tell what happened to each source.
void remove_source_tree(const domain::KelmorClient& client, const cli::MvArgs& mv,
                        const std::vector<ManifestItem>& entries, const handler_common::SentFiles& sent,
                        std::uint64_t batch_concurrency, BatchReport& report) {
  // One failed copy or any filter keeps the whole source, including files that were copied well.
  // With ten entries and one failed copy, ten skip rows are recorded and no delete is sent.
  if (report.failed() > 0 || mv.include || mv.exclude) {
    for (const auto& entry : entries) record_batch_skip(report, entry.source, std::nullopt, "delete-source");
    return;
  }
  const std::uint64_t failed_before = report.failed();
  const std::filesystem::path local_root = handler_common::expand_home_path(mv.source);
  {
    std::mutex mutex;
    platform::BoundedTaskGroup<void> group(batch_concurrency);
    for (const auto& entry : entries) {
      // Tasks capture the mutex, the report and `entry` by reference, so they must have finished
      // before this scope ends; wait_all below sees to that.
      group.spawn([&](const platform::CancellationToken&) {
        auto removed = is_remote_text(entry.source) ? delete_moved_source(client, entry.source, entry.etag)
                                                    : delete_moved_local_source(local_root, entry.source,
                                                                                sent.of(entry.source));
        // The lock is taken only after the delete has returned, so deletes can run side by side
        // and just the writing of rows to the shared report is serialised.
        std::lock_guard lock(mutex);
        record_source_removal(report, entry.source, removed);
      });
    }
    group.wait_all();
  }
  if (report.failed() > failed_before) return;  // the folders still hold what stayed
  // Reached only when no file removal failed. A problem with the root becomes a failure row, which
  // turns the exit code to 1, instead of ending the command before the report is written.
  if (auto root = delete_move_source_root(client, mv.source, report.warnings); !root) {
    record_batch_failure(report, mv.source, std::nullopt, "delete-source-root", root.error());
  }
}

CommandOutcome finish(const agent::GlobalArgs& args, const cli::MvArgs& mv, const BatchOutputFiles& files,
                      const BatchReport& report, std::ostream& out) {
  // Report files are written before the unreachable check, so a run that ends with that error
  // still leaves its rows on disk.
  if (auto written = write_batch_outputs(files, report, mv.report_failures_only); !written) {
    return platform::Unexpected(written.error());
  }
  if (report.unreachable) return platform::Unexpected(*report.unreachable);
  nlohmann::json data = batch_record(files, report);
  data["destination"] = mv.destination;
  data["operation"] = "recursive-move";
  data["source"] = mv.source;
  auto printed = output_envelope(args, agent::Envelope::success(kMvLabel, std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  // The envelope printed is a success one even when items failed, and the exit code sets the two
  // cases apart: three failures give 1, none gives 0.
  return report.failed() > 0 ? 1 : 0;
}

CommandOutcome planned_move(const agent::GlobalArgs& args, CommandContext& context, const cli::MvArgs& mv,
                            std::ostream& out) {
  auto settings = resolve_transfer_settings(context.profile, planned_copy_args(mv));
  if (!settings) return platform::Unexpected(settings.error());
  // The transfer holds a bare pointer to this object, so it must outlive the copy. The removal
  // then looks up in it what was sent for each local source.
  handler_common::SentFiles sent;
  DirectoryTransfer transfer = tree_transfer(args, context, mv, *settings);
  transfer.sent_files = &sent;
  auto report = run_directory_transfer(context.client, transfer);
  if (!report) return platform::Unexpected(report.error());
  report->command = kMvLabel;
  // The entries are built from the manifest of the copy, so this must come before the manifest is
  // extended with them; otherwise delete rows would be read back as planned transfers.
  std::vector<ManifestItem> entries = delete_source_entries(*report);
  extend_batch_manifest(*report, entries);
  remove_source_tree(context.client, mv, entries, sent, settings->batch_concurrency, *report);
  auto files = resolve_batch_outputs(context.profile, kMvLabel, mv.report_path, mv.manifest_path, false);
  if (!files) return platform::Unexpected(files.error());
  return finish(args, mv, *files, *report, out);
}

CommandOutcome streaming_move(const agent::GlobalArgs& args, CommandContext& context, const cli::MvArgs& mv,
                              std::ostream& out) {
  auto settings = build_transfer_options(context.profile, mv);
  if (!settings) return platform::Unexpected(settings.error());
  // Output paths are settled before the move starts, so an error here stops the command while the
  // source is still untouched. No manifest path is passed on this route.
  auto files = resolve_batch_outputs(context.profile, kMvLabel, mv.report_path, std::nullopt, true);
  if (!files) return platform::Unexpected(files.error());
  auto report = kelmor_recursive_move(context.client, tree_transfer(args, context, mv, *settings));
  if (!report) return platform::Unexpected(report.error());
  return finish(args, mv, *files, *report, out);
}

}  // namespace

CommandOutcome run_mv_recursive(const agent::GlobalArgs& args, CommandContext& context, const cli::MvArgs& mv,
                                std::ostream& out) {
  return mv.no_manifest ? streaming_move(args, context, mv, out) : planned_move(args, context, mv, out);
}

}  // namespace zib::kelmor::handler
