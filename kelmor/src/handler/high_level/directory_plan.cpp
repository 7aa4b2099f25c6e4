/*
 * Turns a listed local tree into the rows a folder transfer sends or reports as skipped, and
 * starts and advances the progress bar shown meanwhile. The plan keeps files and passed-over
 * entries apart, and record_skipped_links writes the latter into the batch report. Both kinds of
 * transfer bar go through start_display_bar, which decides whether a bar is drawn and tells the
 * display's callback. A bar from start_files_bar has to be advanced with the unit it was started
 * with, since that unit decides whether its position means files or bytes.
 */
#include "kelmor/src/handler/high_level/directory_plan.hpp"

#include "handler_common/passed_over_label.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"

namespace zib::kelmor::handler {

HighLevelResult<LocalPlan> plan_local_files(const std::filesystem::path& root,
                                            const std::optional<std::string>& parent,
                                            const std::optional<std::string>& include,
                                            const std::optional<std::string>& exclude) {
  auto listed = list_local_files(root);  // links are passed over, never followed
  if (!listed) return platform::Unexpected(listed.error());
  LocalPlan plan;
  const auto keep = [&](std::vector<LocalPlanItem>& kept, std::filesystem::path path, platform::LocalEntryKind kind) {
    std::string relative = path.lexically_relative(root).generic_string();
    // The filters see the path with the parent in front: for root /a/docs and parent docs,
    // /a/docs/x/y.txt first becomes x/y.txt and is then matched as docs/x/y.txt.
    if (parent) relative = join_remote_path(*parent, relative);
    if (!passes_include_exclude(relative, include, exclude)) return;
    // `relative` has to be worked out before this point, because the move leaves `path` without a
    // usable value.
    kept.push_back(LocalPlanItem{std::move(path), std::move(relative), kind});
  };
  for (auto& file : listed->files) keep(plan.files, std::move(file), platform::LocalEntryKind::File);
  for (auto& link : listed->links) keep(plan.links, std::move(link.path), link.kind);
  return plan;
}

void record_skipped_links(BatchReport& report, const std::vector<LocalPlanItem>& links) {
  for (const auto& link : links) {
    record_batch_skip(report, link.path.string(), std::nullopt,
                      std::string(handler_common::passed_over_label(link.kind)));
  }
}

handler_common::ProgressHandle start_display_bar(const TransferDisplay& display, bool counted,
                                                 handler_common::ProgressOptions options) {
  auto bar = handler_common::start_progress(
      display.progress && counted, std::move(options),
      display.target ? *display.target : handler_common::stderr_progress_target(false));
  if (bar && display.on_bar) display.on_bar(bar);
  return bar;
}

handler_common::ProgressHandle start_transfer_bar(const TransferDisplay& display, std::string_view label,
                                                  std::uint64_t total, handler_common::ProgressGranularity unit) {
  return start_display_bar(display, total > 0, transfer_bar_options(label, total, unit));
}

handler_common::ProgressHandle start_files_bar(const TransferDisplay& display, std::string_view label,
                                               std::uint64_t files, std::uint64_t bytes,
                                               handler_common::ProgressGranularity unit) {
  // In byte unit the byte total decides whether there is a bar, so three empty files get none; in
  // part unit the file count decides, so the same three files can have one.
  if (unit == handler_common::ProgressGranularity::Byte) return start_transfer_bar(display, label, bytes, unit);
  handler_common::ProgressOptions options = transfer_bar_options(label, files, unit);
  options.bytes_total = bytes;
  return start_display_bar(display, files > 0, std::move(options));
}

void advance_files_bar(const handler_common::ProgressHandle& bar, handler_common::ProgressGranularity unit,
                       std::uint64_t bytes) {
  if (unit == handler_common::ProgressGranularity::Byte) {
    handler_common::progress_inc(bar, bytes);
    return;
  }
  progress_inc_one(bar);
  handler_common::progress_add_bytes(bar, bytes);
}

TransferBarHolder::~TransferBarHolder() { handler_common::progress_finish_and_clear(bar); }

}  // namespace zib::kelmor::handler
