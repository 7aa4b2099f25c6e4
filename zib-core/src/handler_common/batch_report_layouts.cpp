/*
 * Describes the two report shapes as data: the columns of a row, the counts of the summary and the
 * order of held rows. Both begin with the same five columns and add their own after them. Each
 * accessor builds its layout on the first call and returns that same object afterwards, so a
 * pointer to it, such as BatchReportStream keeps, stays valid.
 */
#include "handler_common/batch_report_layouts.hpp"

#include <initializer_list>

namespace zib::handler_common {

namespace {

// Command, operation, source, destination and status lead every report row;
// `rest` follows them.
std::vector<BatchColumn> item_columns_then(std::initializer_list<BatchColumn> rest) {
  std::vector<BatchColumn> columns{{"command", BatchField::Command},
                                   {"operation", BatchField::Operation},
                                   {"source", BatchField::Source},
                                   {"destination", BatchField::Destination},
                                   {"status", BatchField::Status}};
  columns.insert(columns.end(), rest);
  return columns;
}

}  // namespace

const BatchReportLayout& drive_report_layout() {
  static const BatchReportLayout layout{
      item_columns_then({{"error", BatchField::Message}}),
      {BatchCount::Total, BatchCount::Succeeded, BatchCount::Failed, BatchCount::Skipped},
      HeldRowOrder::AsRecorded};
  return layout;
}

const BatchReportLayout& object_report_layout() {
  // The order of this list is the order of the fields in the report, as header and rows both walk
  // it.
  static const BatchReportLayout layout{
      item_columns_then({{"error_kind", BatchField::ErrorKind},
                         {"error_code", BatchField::ErrorCode},
                         {"message", BatchField::Message},
                         {"retryable", BatchField::Retryable},
                         {"schema_version", BatchField::SchemaVersion},
                         {"action_id", BatchField::ActionId}}),
      {BatchCount::Failed, BatchCount::Planned, BatchCount::Skipped, BatchCount::Succeeded},
      HeldRowOrder::SucceededThenSkippedThenFailed,
      kObjectReportSchemaVersion};
  return layout;
}

}  // namespace zib::handler_common
