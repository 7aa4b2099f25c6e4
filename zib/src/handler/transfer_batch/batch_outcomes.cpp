/*
 * Turns the result of a batch item into a report row, a step of the item bar and, where due, a
 * warning line. The copy recorders share count_transfer for the row and ask the report's
 * tell_failure before they warn; a failed delete goes to warn without that question. The bar and
 * the row are updated even when warn stays silent. output_single_transfer stands apart: it touches
 * no report and builds the JSON envelope of one transfer.
 */
#include "zib/src/handler/transfer_batch/batch_outcomes.hpp"

#include <utility>

#include "platform/concurrency/shutdown_signal.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

// Drops the text once a shutdown is requested. The callers write the report row themselves, so
// silence here loses no outcome.
void warn(std::ostream& warnings, std::string_view text) {
  // Items cut short by Ctrl-C are told once, by the interruption line.
  if (platform::shutdown_requested()) return;
  warnings << text << '\n';
  warnings.flush();
}

// The error test has to come first, because `result->skipped` may be read only when the result
// holds an outcome.
void count_transfer(BatchReport& report, std::string operation, std::string source,
                    std::string destination, const TransferResult& result) {
  if (!result) {
    report.record_failed(std::move(operation), std::move(source), std::move(destination),
                         result.error());
  } else if (result->skipped) {
    report.record_skipped(std::move(operation), std::move(source), std::move(destination));
  } else {
    report.record_succeeded(std::move(operation), std::move(source), std::move(destination));
  }
}

}  // namespace

void record_transfer_outcome(BatchReport& report, const handler_common::ProgressHandle& bar,
                             std::string source, std::string destination,
                             const TransferResult& result, std::ostream& warnings) {
  handler_common::progress_inc(bar, 1);
  const std::string operation = transfer_operation_name(source, destination);
  // The warning still reads both paths, so it must come before count_transfer, which gets them by
  // move.
  if (!result && report.tell_failure(result.error())) {
    warn(warnings, handler_common::failure_warning("copy", source, destination, agent::fmt_cli_error(result.error())));
  }
  count_transfer(report, operation, std::move(source), std::move(destination), result);
}

// The operation is the fixed word "copy" instead of one derived from the paths. The item's strings
// are copied, not moved, so the caller can use the same item for its delete step afterwards.
bool record_move_copy_outcome(BatchReport& report, const handler_common::ProgressHandle& bar,
                              const TransferItem& item, const TransferResult& result,
                              std::ostream& warnings) {
  handler_common::progress_inc(bar, 1);
  count_transfer(report, "copy", item.source, item.destination, result);
  if (!result && report.tell_failure(result.error())) {
    warn(warnings, handler_common::failure_warning("mv copy", item.source, item.destination,
                                                   agent::fmt_cli_error(result.error())));
  }
  return result.has_value();
}

void record_delete_source_step(BatchReport& report, const handler_common::ProgressHandle& bar,
                               std::string source, const DeleteResult& result,
                               std::ostream& warnings) {
  if (std::holds_alternative<DeleteDone>(result)) {
    report.record_succeeded("delete-source", std::move(source), std::nullopt);
  } else if (std::holds_alternative<DeleteSkipped>(result)) {
    report.record_skipped("delete-source", std::move(source), std::nullopt);
  } else {
    const auto& error = std::get<CliError>(result);
    // `source` is copied here, while the two branches above move it, because the warning below
    // still needs the text.
    report.record_failed("delete-source", source, std::nullopt, error);
    warn(warnings,
         "warn: failed to delete source " + handler_common::warning_text(source) + ": " +
             handler_common::warning_text(agent::fmt_cli_error(error)));
  }
  handler_common::progress_inc(bar, 1);
}

void record_delete_source_outcome(BatchReport& report, const handler_common::ProgressHandle& bar,
                                  const TransferItem& item, const DeleteResult& result,
                                  std::ostream& warnings) {
  record_delete_source_step(report, bar, item.source, result, warnings);
}


OutputStatus output_single_transfer(const agent::GlobalArgs& args, std::string_view label,
                                    std::string_view operation, std::string_view source,
                                    std::string_view destination, const TransferOutcome& outcome,
                                    const OutputTarget& target) {
  // A skipped transfer also travels in a success envelope, so only the "status" text tells it from
  // a real copy.
  nlohmann::json value = {{"operation", operation},
                          {"source", source},
                          {"destination", destination},
                          {"status", outcome.skipped ? "skipped" : "succeeded"}};
  // Without response data the key is left out altogether, not set to null as optional_text_json
  // would do.
  if (outcome.data) value["response"] = *outcome.data;
  auto envelope = agent::Envelope::success(std::string(label), std::move(value));
  if (outcome.request_id) envelope.with_request_id(outcome.request_id);
  envelope.with_status_code(outcome.status_code);
  return output_result(args, envelope, target);
}

}  // namespace zib::jovzib::handler
