/*
 * Turns a prefix move inside one bucket into a one-step plan and a request query, and closes the
 * run once the result of the rename is known. Both endings go the same way: record one row, finish
 * the report, then print, so the printed counts include that row. An error from finishing or
 * printing is returned in place of an exit code.
 */
#include "zib/src/handler/transfer_batch/recursive_rename.hpp"

#include "zib/src/handler/transfer_batch/batch_outcomes.hpp"
#include "zib/src/handler/transfer_batch/local_batch.hpp"

namespace zib::jovzib::handler {

namespace {

using platform::Unexpected;

HandlerResult<void> stream_report(const RenameEnding& ending, BatchReport& report) {
  return report.finish(ending.report_path, kMvLabel, ending.options.report_failures_only,
                       ending.runtime.command_set);
}

}  // namespace

// Objects below the prefix get no rows of their own, so the step's relative key is the trimmed
// source prefix itself.
TransferPlan plan_recursive_rename(const SameBucketPrefixMove& move) {
  TransferManifestItem step;
  step.operation = "rename-recursive";
  step.relative_key = move.source_prefix_trimmed;
  step.source = move.source_uri;
  step.destination = move.destination_uri;
  return number_transfer_plan({std::move(step)});
}

// The destination prefix goes in as the move holds it; nothing is encoded at this point.
std::vector<std::pair<std::string, std::string>> recursive_rename_query(
    const SameBucketPrefixMove& move) {
  return {{"rename", ""}, {"name", move.destination_prefix}, {"recursive", "true"}};
}

HandlerResult<int> finish_recursive_rename_failure(const RenameEnding& ending,
                                                   BatchReport& report,
                                                   const agent::CliError& error) {
  // The report row names the URIs of the move, while the summary below shows source and
  // destination as they stand in the options.
  report.record_failed("rename-recursive", ending.move.source_uri, ending.move.destination_uri,
                       error);
  if (auto streamed = stream_report(ending, report); !streamed) {
    return Unexpected(std::move(streamed).error());
  }
  if (auto printed = output_batch_summary(ending.args, kMvLabel, ending.options.source,
                                          ending.options.destination, ending.report_path,
                                          ending.manifest_path, report, ending.output);
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  // Reached only after the report is finished and the summary printed.
  return 1;
}

HandlerResult<int> finish_recursive_rename_success(const RenameEnding& ending,
                                                   BatchReport& report,
                                                   const std::optional<std::string>& request_id) {
  report.record_succeeded("rename-recursive", ending.move.source_uri,
                          ending.move.destination_uri);
  if (auto streamed = stream_report(ending, report); !streamed) {
    return Unexpected(std::move(streamed).error());
  }
  // Read after record_succeeded, so summary_value() already counts the rename.
  const nlohmann::json value = {{"operation", "rename-recursive"},
                                {"source", ending.move.source_uri},
                                {"destination", ending.move.destination_uri},
                                {"summary", report.summary_value()},
                                {"report_path", optional_text_json(ending.report_path)},
                                {"manifest_path", optional_text_json(ending.manifest_path)},
                                {"status", "succeeded"}};
  // The envelope bears the label of the recursive rename, though the report was finished under
  // kMvLabel.
  auto envelope = agent::Envelope::success(std::string(kRecursiveRenameLabel), value);
  if (request_id) envelope.with_request_id(request_id);
  if (auto printed = output_result(ending.args, envelope, ending.output); !printed) {
    return Unexpected(std::move(printed).error());
  }
  return 0;
}

}  // namespace zib::jovzib::handler
