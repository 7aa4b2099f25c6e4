// `jov-kelmor cp --recursive`: a folder tree up, down or across one drive
// instance. Every item becomes a row of the batch report, which is always
// written; the planning engine also leaves the manifest of what it
// planned, the streaming one (--no-manifest) keeps no plan.
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/high_level/commands/cp_routes.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"

namespace zib::kelmor::handler {
namespace {

// Both engines receive the same transfer, so the checkpoint, bandwidth and display choices hold
// whichever one runs. The profile has a say in the progress display only; the list echo is decided
// from the global arguments and its own two switches.
DirectoryTransfer cp_directory_transfer(const agent::GlobalArgs& args, const CommandContext& context,
                                        const cli::CpArgs& cp, const TransferSettings& settings) {
  DirectoryTransfer transfer = command_directory_transfer(
      cp, "cp", settings, command_progress_shown(args, context.profile, cp.progress, cp.no_progress), args.no_color,
      agent::error_stream(args.run));
  transfer.checkpoint = cp.checkpoint;
  transfer.bandwidth_limit = cp.bandwidth_limit;
  transfer.display.list_echo = progress_visible(args, cp.list_echo, cp.no_list_echo);
  return transfer;
}

// An absent path becomes JSON null, so both path keys stay in the envelope. With --no-manifest the
// manifest path is never set and shows as null.
nlohmann::json path_value(const std::optional<ReportFilePath>& path) {
  return path ? nlohmann::json(path->path) : nlohmann::json();
}

}  // namespace

CommandOutcome kelmor_cp_recursive(const agent::GlobalArgs& args, const CommandContext& context,
                                   const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out) {
  const DirectoryTransfer transfer = cp_directory_transfer(args, context, cp, settings);
  std::optional<ReportFilePath> report_path;
  std::optional<ReportFilePath> manifest_path;
  // The empty report is only a starting value: both branches replace it and check for an error
  // before it is read.
  platform::Expected<BatchReport, agent::CliError> report = BatchReport{};

  if (cp.no_manifest) {
    // The paths are settled first, so a bad report setting costs no transfer.
    auto resolved = resolve_batch_report_path(context.profile, cp.report_path, kCpLabel);
    if (!resolved) return platform::Unexpected(resolved.error());
    report_path = std::move(*resolved);
    report = kelmor_recursive_cp(context.client, transfer);
    if (!report) return platform::Unexpected(report.error());
    // A failed write ends the command with that error and no envelope, although the items have
    // been transferred by then.
    if (auto written = write_batch_report(report_path, *report, cp.report_failures_only); !written) {
      return platform::Unexpected(written.error());
    }
  } else {
    report = run_directory_transfer(context.client, transfer);
    if (!report) return platform::Unexpected(report.error());
    auto resolved = resolve_batch_report_path(context.profile, cp.report_path, kCpLabel);
    if (!resolved) return platform::Unexpected(resolved.error());
    report_path = std::move(*resolved);
    auto manifest = resolve_manifest_path(context.profile, cp.manifest_path, false, kCpLabel);
    if (!manifest) return platform::Unexpected(manifest.error());
    manifest_path = std::move(*manifest);
    if (auto written = write_batch_report(report_path, *report, cp.report_failures_only); !written) {
      return platform::Unexpected(written.error());
    }
    // The manifest rows come from the report of the finished run, so this has to follow
    // run_directory_transfer. It is written after the report; if it fails, the report file is
    // already on disk.
    if (auto written = write_manifest_file(manifest_path, kCpLabel, report->manifest); !written) {
      return platform::Unexpected(written.error());
    }
  }

  // Looked at only after the files are written, so the rows gathered up to then remain on disk
  // even though the command ends with this error and prints no envelope.
  if (report->unreachable) return platform::Unexpected(*report->unreachable);
  // One failed item is enough: 1 failure among 200 items gives "partial_failure" and exit code 1,
  // and so do 200 failures. With none, the status is "succeeded" and the code 0.
  const bool failed = report->failed() > 0;
  nlohmann::json data = {{"operation", "recursive-copy"},
                         {"source", cp.source},
                         {"destination", cp.destination},
                         {"report_path", path_value(report_path)},
                         {"manifest_path", path_value(manifest_path)},
                         {"summary", batch_summary_value(*report)},
                         {"status", failed ? "partial_failure" : "succeeded"}};
  // A partial failure still goes out as a success envelope; only the status field, the summary and
  // the exit code tell it apart.
  return print_cp_result(args, std::move(data), out, failed ? 1 : 0);
}

}  // namespace zib::kelmor::handler
