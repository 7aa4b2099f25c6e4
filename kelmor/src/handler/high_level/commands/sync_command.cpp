// `jov-kelmor sync`: the source tree brought to the destination by the
// folder-transfer engines (checkpointed, so an interrupted run resumes and
// skips what the destination still holds), then with --delete the
// destination's extras removed. The confirmation of --delete was asked
// before the body runs; the delete phase also needs --force, and never
// deletes after a failed transfer item.
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/sync_delete.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr const char* kSyncLabel = "jov-kelmor sync";

DirectoryTransfer sync_transfer(const agent::GlobalArgs& args, const cli::SyncArgs& sync,
                                const handler_common::TransferSettings& settings, bool show_progress) {
  DirectoryTransfer transfer = command_directory_transfer(sync, "sync", settings, show_progress, args.no_color,
                                                          agent::error_stream(args.run));
  transfer.checkpoint = true;  // a sync always resumes where an earlier run stopped
  transfer.bandwidth_limit = sync.bandwidth_limit;
  return transfer;
}

// A drive source is a real folder: a mistyped one must end the command
// before it copies nothing and, with --delete, empties the destination. A
// folder answers a HEAD; one only implied by the files below it shows in a
// one-entry listing of its prefix.
HighLevelResult<void> require_drive_source_folder(const domain::KelmorClient& client, const std::string& source) {
  if (!source.starts_with(kKelmorScheme)) return {};
  auto uri = parse_kelmor_uri(source, false);
  if (!uri) return platform::Unexpected(uri.error());
  const std::string folder = trim_trailing_slashes(uri->path);
  if (folder.empty()) return {};  // the space root; its listing answers for the space
  auto head = domain::head_file(client, domain::HeadFileInput{uri->instance, uri->space, folder});
  if (head) return {};
  agent::CliError error = map_client_error(head.error());
  if (error.variant() != agent::CliErrorVariant::NotFound) return platform::Unexpected(std::move(error));
  domain::ListFilesInput probe{uri->instance, uri->space, folder + "/", "/", std::nullopt, 1};
  auto listed = domain::list_files(client, probe);
  if (!listed) return platform::Unexpected(map_client_error(listed.error()));
  if (!listed->files.empty() || !listed->folders.empty()) return {};
  return platform::Unexpected(agent::CliError::not_found(std::string(kSyncLabel) + " source folder " + source +
                                                         " does not exist; nothing was transferred or deleted"));
}

// What the delete phase of a forced run deletes when none of its deletes
// fails, counted as the preview counts: files with their sizes, then
// folders. None when the run would stop before it (a missing source) or the
// planning fails.
std::optional<agent::Impact> planned_delete_impact(const domain::KelmorClient& client, const cli::SyncArgs& options) {
  auto sync = resolve_transfer_names(client, options);
  if (!sync || !require_drive_source_folder(client, sync->source)) return std::nullopt;
  SyncDeleteRequest request{sync->source,  sync->destination, true,          options.destination,
                            sync->include_parent, sync->include, sync->exclude, sync->list_concurrency.value_or(4),
                            false};
  auto plan = plan_sync_extras(client, request);
  if (!plan) return std::nullopt;
  std::vector<domain::FileInfo> files;
  std::size_t folders = 0;
  for (const ManifestItem& item : deletions_that_go(*plan)) {
    if (item.operation != "delete-extra") {
      ++folders;
      continue;
    }
    domain::FileInfo file;
    file.file_path = item.source;
    file.size = static_cast<std::int64_t>(std::min<std::uint64_t>(item.size, std::numeric_limits<std::int64_t>::max()));
    files.push_back(std::move(file));
  }
  return count_preview_impact(files, folders, true);
}

// The delete phase; returns how many extras went. `typed_destination` is
// the destination before its names were resolved.
HighLevelResult<std::uint64_t> delete_extras(const domain::KelmorClient& client, const cli::SyncArgs& sync,
                                             const std::string& typed_destination,
                                             const handler_common::TransferSettings& settings, bool listing_echo,
                                             bool show_progress, BatchReport& report) {
  SyncDeleteRequest request{sync.source,  sync.destination,           sync.force,  typed_destination,
                            sync.include_parent, sync.include,        sync.exclude, settings.list_concurrency,
                            listing_echo};
  auto plan = plan_sync_delete(client, request);
  if (!plan) return platform::Unexpected(plan.error());
  if (!sync.no_manifest) extend_batch_manifest(report, plan->deletions);
  if (report.failed() > 0) {
    // A partial copy never costs the destination an entry.
    for (const auto& entry : plan->deletions) record_batch_skip(report, entry.source, std::nullopt, entry.operation);
    return std::uint64_t{0};
  }
  return run_sync_delete(client, *plan, settings.batch_concurrency, report, show_progress);
}

// A run in which nothing succeeded is a failed command, not a success
// envelope with a non-zero exit code; the report tells which items failed.
agent::CliError every_item_failed(const BatchOutputFiles& files, const BatchReport& report) {
  std::string message = "sync failed: all " + std::to_string(report.failed()) + " item(s) failed";
  if (files.report) message += "; see the report " + files.report->path;
  return agent::CliError::transfer_failed(std::move(message));
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::SyncArgs& options, std::ostream& out) {
  auto sync = resolve_transfer_names(context.client, options);
  if (!sync) return platform::Unexpected(sync.error());
  if (auto found = require_drive_source_folder(context.client, sync->source); !found) {
    return platform::Unexpected(found.error());
  }
  auto settings = resolve_transfer_settings(context.profile, *sync);
  if (!settings) return platform::Unexpected(settings.error());
  const bool show_progress = command_progress_shown(args, context.profile, sync->progress, sync->no_progress);
  const bool listing_echo = progress_visible(args, sync->list_echo, sync->no_list_echo);

  const DirectoryTransfer transfer = sync_transfer(args, *sync, *settings, show_progress);
  auto report = sync->no_manifest ? kelmor_recursive_cp(context.client, transfer)
                                  : run_directory_transfer(context.client, transfer);
  if (!report) return platform::Unexpected(report.error());
  report->command = kSyncLabel;

  auto files = resolve_batch_outputs(context.profile, kSyncLabel, sync->report_path, sync->manifest_path,
                                     sync->no_manifest);
  if (!files) return platform::Unexpected(files.error());
  std::uint64_t deleted = 0;
  // An unreachable endpoint has nothing to delete from, nor to list.
  if (sync->delete_ && !report->unreachable) {
    auto removed =
        delete_extras(context.client, *sync, options.destination, *settings, listing_echo, show_progress, *report);
    if (!removed) return platform::Unexpected(removed.error());
    deleted = *removed;
  }
  if (auto written = write_batch_outputs(*files, *report, sync->report_failures_only); !written) {
    return platform::Unexpected(written.error());
  }
  if (report->unreachable) return platform::Unexpected(*report->unreachable);

  if (report->failed() > 0 && report->succeeded() == 0) return platform::Unexpected(every_item_failed(*files, *report));

  nlohmann::json data = batch_record(*files, *report);
  data["delete"] = sync->delete_;
  data["deleted"] = deleted;
  data["destination"] = sync->destination;
  data["operation"] = "sync";
  data["source"] = sync->source;
  auto printed = output_envelope(args, agent::Envelope::success(kSyncLabel, std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  return report->failed() > 0 ? 1 : 0;
}

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::SyncArgs& sync) {
  // A rerun transfers only what still differs.
  return named_transfer("sync", sync, handler_common::ResumeAdvice::RunAgain);
}

PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::SyncArgs& sync) {
  HighLevelPlanShape shape = transfer_shape(in, "Sync", sync);
  shape.label = "jov-kelmor sync";
  shape.request_plan = {"list_files",
                        "put_file/get_file/copy_file for every source file unless --overwrite-strategy newer or "
                        "no-clobber",
                        "delete_file/delete_folder when --delete"};
  shape.recursive = true;
  shape.checkpoint_scope = "not_enabled_for_sync";
  shape.report_always_written = true;
  shape.writes_manifest = !sync.no_manifest;
  shape.manifest_path = sync.manifest_path;
  return shape;
}

std::optional<PreviewTarget> dry_run_preview(const cli::SyncArgs& sync) {
  if (!sync.delete_) return std::nullopt;
  auto uri = parse_kelmor_uri(sync.destination, true);
  if (!uri || uri->space.empty()) return std::nullopt;
  PreviewTarget preview;
  preview.command = "jov-kelmor sync";
  preview.uri = std::move(*uri);
  preview.list_concurrency = sync.list_concurrency.value_or(4);
  preview.planned_impact = [sync](const domain::KelmorClient& client) { return planned_delete_impact(client, sync); };
  return preview;
}

}  // namespace zib::kelmor::handler
