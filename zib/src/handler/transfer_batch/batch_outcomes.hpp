#pragma once

// One outcome per batch item (succeeded, failed or skipped): counted in the
// command's BatchReport, pushed as a report row with its operation name,
// the item bar advanced, and for failed copies and deletes a warning line
// on the run's error stream. Also the result envelope of a single cp or mv.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "handler_common/progress.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler {

using TransferResult = platform::Expected<TransferOutcome, agent::CliError>;

// A delete of a source: done, left alone on purpose, or failed.
struct DeleteDone {};
struct DeleteSkipped {};
using DeleteResult = std::variant<DeleteDone, DeleteSkipped, agent::CliError>;

// The text, or JSON null.
inline nlohmann::json optional_text_json(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

void record_transfer_outcome(BatchReport& report, const handler_common::ProgressHandle& bar,
                             std::string source, std::string destination,
                             const TransferResult& result, std::ostream& warnings);
// True unless the copy failed (a skipped copy counts as done).
bool record_move_copy_outcome(BatchReport& report, const handler_common::ProgressHandle& bar,
                              const TransferItem& item, const TransferResult& result,
                              std::ostream& warnings);
void record_delete_source_step(BatchReport& report, const handler_common::ProgressHandle& bar,
                               std::string source, const DeleteResult& result,
                               std::ostream& warnings);
void record_delete_source_outcome(BatchReport& report, const handler_common::ProgressHandle& bar,
                                  const TransferItem& item, const DeleteResult& result,
                                  std::ostream& warnings);

// {"destination", "operation", "response"?, "source", "status"} under the
// label, with the outcome's request id when it has one.
OutputStatus output_single_transfer(const agent::GlobalArgs& args, std::string_view label,
                                    std::string_view operation, std::string_view source,
                                    std::string_view destination, const TransferOutcome& outcome,
                                    const OutputTarget& target);

}  // namespace zib::jovzib::handler
