/*
 * Deletes what is listed under one target, children before the folders that hold them, and turns
 * the result into output files, one envelope and an exit code. list_target makes the ordered plan,
 * which run_rm_bottom_up first reads for the manifest and then hands over to the deletion. One
 * BatchReport passes through the manifest, the deletion and the optional upload cleanup, so those
 * steps must come before the output files and the envelope are made from it.
 */
#include "kelmor/src/handler/high_level/commands/rm_recursive.hpp"

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/batch/rm_plan.hpp"
#include "kelmor/src/handler/high_level/recursive_delete.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/rm_uploads.hpp"

namespace zib::kelmor::handler {
namespace {

HighLevelResult<std::vector<PlannedDelete>> list_target(const domain::KelmorClient& client, const KelmorUri& target,
                                                        std::uint64_t list_concurrency, bool listing_echo) {
  ProgressHandle spinner = scanning_spinner(listing_echo, kRmLabel, format_kelmor_uri(target));
  auto items = list_recursive_delete_items(client, target.instance, target.space, target.path, list_concurrency);
  // The spinner has to be ended on this path too, since finish_scan_progress below is reached only
  // after a listing that worked.
  if (!items) {
    handler_common::progress_abandon(spinner);
    return items;
  }
  auto plan = bottom_up_delete_plan(std::move(*items), target.path);
  finish_scan_progress(spinner, plan.size(), "item(s)");
  return plan;
}

}  // namespace

std::optional<std::string> rm_profile_checkpoint_dir(const infra::Profile& profile) {
  if (profile.kelmor && profile.kelmor->checkpoint_dir) return profile.kelmor->checkpoint_dir;
  return profile.checkpoint_dir;
}

CommandOutcome run_rm_bottom_up(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                                const KelmorUri& target, std::uint64_t batch_concurrency,
                                std::uint64_t list_concurrency, RmDisplay display, std::ostream& out) {
  auto items = list_target(context.client, target, list_concurrency, display.listing_echo);
  if (!items) return platform::Unexpected(items.error());
  // Resolved before the first delete, so a failure here leaves the target as it was.
  auto files = resolve_batch_outputs(context.profile, kRmLabel, rm.report_path, rm.manifest_path, rm.no_manifest);
  if (!files) return platform::Unexpected(files.error());

  BatchReport report = new_batch_report(kRmLabel, &agent::error_stream(args.run));
  if (!rm.no_manifest) {
    // A copy is filtered because the deletion below needs the whole list, together with the same
    // include and exclude patterns.
    std::vector<PlannedDelete> planned = *items;
    retain_matching_items(planned, rm.include, rm.exclude);
    set_batch_manifest(report, delete_manifest_items(planned, target.instance, target.space));
  }
  {
    // The size is read before items is moved from, and it counts entries before filtering. The
    // inner block ends the holder of the bar before the upload cleanup starts.
    TransferBarHolder progress{transfer_progress_bar(kRmLabel, items->size(), display.show_progress)};
    delete_items_bottom_up(context.client, target.instance, target.space, std::move(*items), rm.include, rm.exclude,
                           batch_concurrency, report, progress.bar);
  }
  if (rm.include_uploads) {
    auto aborted = kelmor_rm_uploads(context.client, rm_profile_checkpoint_dir(context.profile), rm.checkpoint_dir,
                                     target, report);
    if (!aborted) return platform::Unexpected(aborted.error());
  }
  if (auto written = write_batch_outputs(*files, report, rm.report_failures_only); !written) {
    return platform::Unexpected(written.error());
  }
  nlohmann::json data = batch_record(*files, report);
  data["operation"] = "recursive-delete";
  data["recursive_delete_mode"] = "bottom-up";
  data["target"] = format_kelmor_uri(target);
  auto printed = output_envelope(args, agent::Envelope::success(kRmLabel, std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  // Failed items do not change the kind of envelope: with 5 items and 1 failure a success envelope
  // is printed and the exit code is 1.
  return report.failed() > 0 ? 1 : 0;
}

}  // namespace zib::kelmor::handler
