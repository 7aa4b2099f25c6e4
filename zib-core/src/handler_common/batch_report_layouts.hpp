#pragma once

// The two shapes of batch report the sets write (batch_report_stream.hpp):
// the drive's six columns with a failure as its display text, summed up
// with the total; the object sets' eleven columns with the failure's kind,
// exit code and retry hint, the schema version and the planned action id,
// summed up against the plan, held rows grouped by status.

#include "handler_common/batch_report_stream.hpp"

namespace zib::handler_common {

inline constexpr int kObjectReportSchemaVersion = 2;

const BatchReportLayout& drive_report_layout();
const BatchReportLayout& object_report_layout();

}  // namespace zib::handler_common
