// `jov-kelmor rm`: one file, one folder, a folder deleted directly by the
// service, or a tree deleted bottom-up; with --include-uploads also the
// unfinished multipart uploads this client left for the target.
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/batch/rm_plan.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/commands/rm_recursive.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/rm_uploads.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// The exit code of the routes in this file is decided here: failed rows give 1 although the
// envelope printed is a success one. For a single file or folder such rows can come only from the
// upload clean-up, since a failed delete returns before the report is created.
CommandOutcome print_rm_record(const agent::GlobalArgs& args, json data, const BatchReport& report, std::ostream& out) {
  auto printed = output_envelope(args, agent::Envelope::success(kRmLabel, std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  return report.failed() > 0 ? 1 : 0;
}

// `rm` is taken by value, so resolving names cannot change the arguments of the caller. The result
// of the resolution is used only for its error; validation then reads the target from this same
// copy.
HighLevelResult<KelmorUri> rm_target(const domain::KelmorClient& client, cli::RmArgs rm) {
  if (rm.target.by_name) {
    auto resolved = resolve_target_args(client, rm.target.path, rm.target.instance, rm.target.space, false);
    if (!resolved) return platform::Unexpected(resolved.error());
  }
  auto target = validate_rm_target(rm);
  if (!target) return platform::Unexpected(target.error());
  return std::get<PathTarget>(*target).uri;
}

// --include-uploads on the single-request routes.
HighLevelResult<void> remove_uploads(const CommandContext& context, const cli::RmArgs& rm, const KelmorUri& target,
                                     BatchReport& report) {
  if (!rm.include_uploads) return {};
  return kelmor_rm_uploads(context.client, rm_profile_checkpoint_dir(context.profile), rm.checkpoint_dir, target,
                           report);
}

// The record of the file and folder routes: `uploads_summary` only when
// the upload clean-up recorded something.
void add_uploads_summary(json& data, const BatchReport& report) {
  // If two uploads were recorded and one of them failed, the summary is added, the status reads
  // partial_failure and the exit code becomes 1. With no rows at all there is no summary and the
  // status is succeeded.
  if (report.total() > 0) data["uploads_summary"] = batch_summary_value(report);
  data["status"] = report.failed() > 0 ? "partial_failure" : "succeeded";
}

CommandOutcome delete_one_file(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                               const KelmorUri& target, std::ostream& out) {
  // The file goes first and the unfinished uploads second. A refused delete therefore leaves the
  // uploads alone, while an error returned by the clean-up ends the command with no record
  // although the file is already deleted.
  auto deleted = domain::delete_file(context.client,
                                     domain::DeleteFileInput{target.instance, target.space, target.path, std::nullopt});
  if (!deleted) return platform::Unexpected(map_client_error(deleted.error()));
  BatchReport report = new_batch_report(kRmLabel, &agent::error_stream(args.run));
  if (auto removed = remove_uploads(context, rm, target, report); !removed) return platform::Unexpected(removed.error());
  json data = {{"delete_marker", deleted->delete_marker},
               {"request_id", deleted->response.request_id},
               {"target", format_kelmor_uri(target)},
               {"version_id", deleted->version_id}};
  add_uploads_summary(data, report);
  return print_rm_record(args, std::move(data), report, out);
}

HighLevelResult<domain::DeleteFolderOutput> delete_whole_folder(const domain::KelmorClient& client,
                                                                const KelmorUri& target) {
  // The request is given the folder path without trailing slashes, so `docs/` and `docs` ask for
  // the same folder.
  auto deleted = domain::delete_folder(
      client, domain::DeleteFolderInput{target.instance, target.space, trim_trailing_slashes(target.path)});
  if (!deleted) return platform::Unexpected(map_client_error(deleted.error()));
  return std::move(*deleted);
}

// Here the report serves only the upload clean-up: the folder itself gets no row, so the total
// stays at 0 unless an upload was recorded. The mode is printed as null because no recursive mode
// applies to this route.
CommandOutcome delete_one_folder(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                                 const KelmorUri& target, std::ostream& out) {
  auto deleted = delete_whole_folder(context.client, target);
  if (!deleted) return platform::Unexpected(deleted.error());
  BatchReport report = new_batch_report(kRmLabel, &agent::error_stream(args.run));
  if (auto removed = remove_uploads(context, rm, target, report); !removed) return platform::Unexpected(removed.error());
  json data = {{"folder_path", deleted->folder_path},
               {"recursive_delete_mode", nullptr},
               {"request_id", deleted->response.request_id},
               {"target", format_kelmor_uri(target)}};
  add_uploads_summary(data, report);
  return print_rm_record(args, std::move(data), report, out);
}

// The service deletes the folder with everything in it, in one request.
CommandOutcome delete_directly(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                               const KelmorUri& target, std::ostream& out) {
  // The delete request carries no include or exclude pattern, so filters have to be checked before
  // it is sent; a later check would come after the contents are gone.
  if (auto filters = validate_direct_delete_filters(rm); !filters) return platform::Unexpected(filters.error());
  auto deleted = delete_whole_folder(context.client, target);
  if (!deleted) return platform::Unexpected(deleted.error());
  BatchReport report = new_batch_report(kRmLabel, &agent::error_stream(args.run));
  // One row stands for the whole folder, however many files it held. Upload rows are added to the
  // same report, so a folder and two recorded uploads make three rows, and no separate uploads
  // summary is needed.
  record_batch_success(report, format_kelmor_uri(target), std::nullopt, "delete_folder");
  if (auto removed = remove_uploads(context, rm, target, report); !removed) return platform::Unexpected(removed.error());
  auto files = resolve_batch_outputs(context.profile, kRmLabel, rm.report_path, std::nullopt, true);
  if (!files) return platform::Unexpected(files.error());
  if (auto written = write_batch_outputs(*files, report, rm.report_failures_only); !written) {
    return platform::Unexpected(written.error());
  }
  json data = batch_record(*files, report);
  data["operation"] = "recursive-delete";
  data["recursive_delete_mode"] = "direct";
  data["request_id"] = deleted->response.request_id;
  data["target"] = format_kelmor_uri(target);
  return print_rm_record(args, std::move(data), report, out);
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                                      std::ostream& out) {
  auto target = rm_target(context.client, rm);
  if (!target) return platform::Unexpected(target.error());
  const RmDisplay display{progress_visible(args, rm.list_echo, rm.no_list_echo),
                          command_progress_shown(args, context.profile, rm.progress, rm.no_progress)};
  // Batch-only flags are refused here because a single delete has no batch to apply them to. The
  // choice between folder and file then looks at both the arguments and the resolved target.
  if (!rm.recursive) {
    if (auto single = reject_batch_only_flags(kRmLabel, rm); !single) return platform::Unexpected(single.error());
    if (is_directory_target(rm, *target)) return delete_one_folder(args, context, rm, *target, out);
    return delete_one_file(args, context, rm, *target, out);
  }
  // Both limits are resolved before the delete mode is looked at, so an error in either one ends
  // the command even in direct mode, which uses neither.
  auto batch = resolve_batch_concurrency(context.profile, rm.batch_concurrency);
  if (!batch) return platform::Unexpected(batch.error());
  auto list = resolve_list_concurrency(context.profile, rm.list_concurrency);
  if (!list) return platform::Unexpected(list.error());
  if (rm.recursive_delete_mode == cli::RecursiveDeleteMode::Direct) {
    return delete_directly(args, context, rm, *target, out);
  }
  return run_rm_bottom_up(args, context, rm, *target, *batch, *list, display, out);
}

namespace {

// The steps follow the same branches as run_high_level_command, so the two must be changed
// together. A bottom-up delete with --include-uploads lists four entries: the listing, the file
// deletes, the folder deletes and the uploads note.
std::vector<std::string> rm_request_plan(const cli::RmArgs& rm) {
  std::vector<std::string> operations;
  if (!rm.recursive) {
    operations = {"delete_file/delete_folder"};
  } else if (rm.recursive_delete_mode == cli::RecursiveDeleteMode::Direct) {
    operations = {"delete_folder direct"};
  } else {
    operations = {"list_files", "delete_file leaf entries", "delete_folder bottom-up"};
  }
  if (rm.include_uploads) operations.emplace_back(kRmUploadsPlanNote);
  return operations;
}

}  // namespace

// Validates the target as given, without the name resolution that rm_target does first. The upload
// clean-up is what makes checkpoints matter to a delete, so the checkpoint fields follow
// --include-uploads.
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::RmArgs& rm) {
  auto target = validate_rm_target(rm);
  if (!target) return platform::Unexpected(std::move(target.error()));
  HighLevelPlanShape shape;
  shape.label = "jov-kelmor rm";
  shape.description = "Delete " + format_namespace_target(*target);
  shape.request_plan = rm_request_plan(rm);
  shape.mutates = true;
  shape.recursive = rm.recursive;
  shape.checkpoint_enabled = rm.include_uploads;
  shape.checkpoint_scope = rm.include_uploads ? "rm_include_uploads" : "none";
  shape.checkpoint_dir = rm.checkpoint_dir;
  shape.report_path = rm.report_path;
  shape.progress = in.progress(rm.progress, rm.no_progress);
  shape.list_echo = in.list_echo(rm.list_echo, rm.no_list_echo);
  shape.rm_mode = rm.recursive_delete_mode;
  return shape;
}

// An empty result means only that there is no preview to make. A target that fails validation also
// ends up here as nullopt, without its error; plan_high_level_command is the one that returns it.
std::optional<PreviewTarget> dry_run_preview(const cli::RmArgs& rm) {
  auto target = validate_rm_target(rm);
  if (!target) return std::nullopt;
  // Validation can yield a target that is not a path. Such a target has no uri to preview, so it
  // is passed over instead of being treated as an error.
  const auto* path = std::get_if<PathTarget>(&*target);
  if (path == nullptr) return std::nullopt;
  PreviewTarget preview;
  preview.command = "jov-kelmor rm";
  preview.uri = path->uri;
  // Folders are counted only where they are deleted one by one, which is the recursive bottom-up
  // mode; the direct mode removes the tree with one request.
  preview.count_folders = rm.recursive && rm.recursive_delete_mode == cli::RecursiveDeleteMode::BottomUp;
  // `a/b` may turn out to be a file, `a/b/` may not. An empty path gives false, and testing for it
  // first keeps back() from being called on an empty string.
  preview.may_be_file = !path->uri.path.empty() && path->uri.path.back() != '/';
  preview.include = rm.include;
  preview.exclude = rm.exclude;
  preview.list_concurrency = rm.list_concurrency.value_or(4);
  return preview;
}

}  // namespace zib::kelmor::handler
