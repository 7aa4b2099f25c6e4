#pragma once

// The outcome report of a batch command of either set: one row per item
// (succeeded, failed or skipped), the counters its summary prints, and the
// CSV file the rows go to. Rows are streamed to the file as items finish,
// held until the batch writes them at its end, or only counted. What a row
// holds on disk and what the summary shows are the set's layout, a table of
// columns and counters each set passes in.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "handler_common/compact_list.hpp"
#include "handler_common/csv_part_writer.hpp"
#include "handler_common/planned_action_index.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// The warning line of a failed item, without the line end:
// "warn: {what} failed source={source}[ destination={destination}] error={error}",
// the values as `warning_text` shows them.
std::string failure_warning(std::string_view what, std::string_view source,
                            std::optional<std::string_view> destination, std::string_view error);

struct BatchRow {
  std::string operation;
  std::string source;
  std::optional<std::string> destination;
  std::string status;  // "succeeded", "failed" or "skipped"
  std::optional<std::string> error_kind;
  std::optional<int> error_code;
  std::optional<std::string> message;  // display text of a failure
  bool retryable = false;

  // The error fields filled from `error` when there is one.
  static BatchRow make(std::string operation, std::string source, std::optional<std::string> destination,
                       std::string status, const agent::CliError* error);
  bool operator==(const BatchRow&) const = default;
};

// How held rows are kept: in a compact record log, where the paths of one
// tree share their heads.
struct BatchRowCodec {
  static constexpr std::size_t kTexts = 6;
  static constexpr std::size_t kNumbers = 3;
  static void append(CompactRecordLog& log, const BatchRow& row);
  static BatchRow decode(CompactRecord& record);
};
using BatchRows = CompactList<BatchRow, BatchRowCodec>;

enum class BatchField {
  Command,
  Operation,
  Source,
  Destination,
  Status,
  ErrorKind,
  ErrorCode,
  Message,
  Retryable,
  SchemaVersion,
  ActionId,
};
enum class BatchCount { Total, Planned, Succeeded, Failed, Skipped };
// The order held rows are written in.
enum class HeldRowOrder { AsRecorded, SucceededThenSkippedThenFailed };

struct BatchColumn {
  std::string_view name;
  BatchField field;
};

// What differs between the sets' reports.
struct BatchReportLayout {
  std::vector<BatchColumn> columns;
  std::vector<BatchCount> summary;
  HeldRowOrder held_order = HeldRowOrder::AsRecorded;
  int schema_version = 0;
};

std::vector<std::string> report_header(const BatchReportLayout& layout);
// The row's fields in column order; an empty action id column without an id.
std::vector<std::string> report_row(const BatchReportLayout& layout, std::string_view command, const BatchRow& row,
                                    std::optional<std::uint64_t> action_id);

// Where streamed rows go and which ids they carry. With `actions` every row
// must find its planned action there; without, rows are numbered 1, 2, ...
struct BatchStreamTarget {
  std::filesystem::path path;
  CsvWriterOptions options;
  std::string command;
  bool failures_only = false;
  std::optional<PlannedActionIndex> actions;
};

class BatchReportStream {
 public:
  // Counts rows and drops them.
  explicit BatchReportStream(const BatchReportLayout& layout, std::uint64_t planned = 0);

  // Rows from now on are kept until write_held.
  void hold_rows() { holding_ = true; }
  // Creates the file now; rows from now on are written as they come.
  platform::Expected<void, agent::CliError> stream_to(BatchStreamTarget target);

  void record(BatchRow row);

  // The first row that could not be streamed (or found no planned action).
  const std::optional<std::string>& stream_error() const;
  // Gives the streamed file its name once every row went in whole; the
  // first streaming problem, else planned actions no row took. Until then
  // the rows are under a temporary name, which a stream that is never
  // finished removes.
  platform::Expected<void, agent::CliError> finish_stream();
  // Writes the held rows (only failed ones with `failures_only`) after the
  // header, under a temporary name that takes the path's once all are in.
  platform::Expected<void, agent::CliError> write_held(const std::filesystem::path& path, CsvWriterOptions options,
                                                       std::string_view command, bool failures_only) const;

  // Whether rows are held (and not streamed).
  bool holding() const { return holding_ && !stream_; }
  const BatchRows& held() const { return held_; }
  std::uint64_t count(BatchCount which) const;
  std::uint64_t total() const { return total_; }
  std::uint64_t planned() const { return planned_; }
  std::uint64_t succeeded() const { return succeeded_; }
  std::uint64_t failed() const { return failed_; }
  std::uint64_t skipped() const { return skipped_; }
  // The layout's counters by name.
  nlohmann::json summary_value() const;

 private:
  struct Stream {
    CsvPartWriter writer;
    std::string command;
    bool failures_only = false;
    PlannedActionIndex actions;
    bool require_actions = false;
    std::uint64_t next_id = 1;
    std::optional<std::string> error;
  };
  void stream_row(Stream& stream, const BatchRow& row);

  const BatchReportLayout* layout_;
  std::optional<Stream> stream_;
  BatchRows held_;
  bool holding_ = false;
  std::uint64_t planned_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t succeeded_ = 0;
  std::uint64_t failed_ = 0;
  std::uint64_t skipped_ = 0;
};

}  // namespace zib::handler_common
