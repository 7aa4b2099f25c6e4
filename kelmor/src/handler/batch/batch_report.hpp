#pragma once

// The outcome record of a drive batch command (cp, mv, rm, sync over a
// tree): one row per recorded step, the counters printed as `summary`, an
// optional manifest of planned or listed items, and the two CSV files they
// are written to through the shared rotating writer.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "handler_common/batch_report_stream.hpp"
#include "handler_common/compact_list.hpp"
#include "handler_common/csv_part_writer.hpp"
#include "handler_common/progress.hpp"
#include "infra/config/config_records.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct ManifestItem {
  std::string operation;
  std::string source;
  std::optional<std::string> destination;
  std::uint64_t size = 0;
  std::optional<std::string> etag;
  std::optional<std::uint64_t> crc64;

  bool operator==(const ManifestItem&) const = default;
};

// How manifest items are kept until the batch writes them: in a compact
// record log, where the paths of one tree share their heads, not as one set
// of strings each.
struct ManifestItemCodec {
  static constexpr std::size_t kTexts = 4;
  static constexpr std::size_t kNumbers = 3;
  static void append(handler_common::CompactRecordLog& log, const ManifestItem& item);
  static ManifestItem decode(handler_common::CompactRecord& record);
};
using ManifestItems = handler_common::CompactList<ManifestItem, ManifestItemCodec>;

struct ManifestSummary {
  ManifestItems items;
  std::uint64_t count = 0;
  std::uint64_t total_bytes = 0;
};

// The columns and counters of this set's reports: the drive's layout.
const handler_common::BatchReportLayout& report_layout();

// The rows are held until the batch, once its command and files are
// settled, writes them.
struct BatchReport {
  std::string command;
  handler_common::BatchReportStream outcomes = held_report_rows();
  std::optional<ManifestSummary> manifest;
  // Set when an item found the endpoint unreachable and the items not yet
  // started ended with this reason: once the report is written, the
  // command ends with it.
  std::optional<agent::CliError> unreachable;
  // Where each failed item is told as it fails: the run's error stream;
  // none, not told.
  std::ostream* warnings = nullptr;

  static handler_common::BatchReportStream held_report_rows();
  const handler_common::BatchRows& items() const { return outcomes.held(); }
  std::uint64_t total() const { return outcomes.total(); }
  std::uint64_t succeeded() const { return outcomes.succeeded(); }
  std::uint64_t failed() const { return outcomes.failed(); }
  std::uint64_t skipped() const { return outcomes.skipped(); }
};

BatchReport new_batch_report(std::string command, std::ostream* warnings);
void record_batch_success(BatchReport& report, std::string source,
                          std::optional<std::string> destination, std::string operation);
void record_batch_failure(BatchReport& report, std::string source,
                          std::optional<std::string> destination, std::string operation,
                          agent::CliError error);
void record_batch_skip(BatchReport& report, std::string source,
                       std::optional<std::string> destination, std::string operation);
// A failed row whose error is already display text (or unknown).
void record_batch_failure_text(BatchReport& report, std::string source, std::optional<std::string> destination,
                               std::string operation, std::optional<std::string> error);

// The two steps of one moved item. The delete-source result is none when
// the removal was skipped.
struct MoveOutcome {
  platform::Expected<void, agent::CliError> copy = {};
  std::optional<platform::Expected<void, agent::CliError>> delete_source;
  std::string source;
  std::string delete_source_target;
  std::string destination;
  std::string operation;
};
void record_move_outcome(const handler_common::ProgressHandle& progress, BatchReport& report,
                         MoveOutcome outcome);

ManifestSummary summarize_manifest_items(std::vector<ManifestItem> items);
void set_batch_manifest(BatchReport& report, std::vector<ManifestItem> items);
void extend_batch_manifest(BatchReport& report, std::vector<ManifestItem> items);
std::vector<ManifestItem> batch_manifest_items(const BatchReport& report);
// {"failed","skipped","succeeded","total"}.
nlohmann::json batch_summary_value(const BatchReport& report);

// A report or manifest file: the path, and whether its name was generated
// in the reports folder (then it must be a new file).
struct ReportFilePath {
  std::string path;
  bool generated = false;

  bool operator==(const ReportFilePath&) const = default;
};

inline constexpr std::string_view kDefaultReportDir = "~/.zib/reports/jov-kelmor";
inline constexpr std::string_view kWriteProbePrefix = ".kelmor-write-probe-";

platform::Expected<ReportFilePath, agent::CliError> resolve_batch_report_path(
    const infra::Profile& profile, const std::optional<std::string>& report_path,
    std::string_view command);
platform::Expected<std::optional<ReportFilePath>, agent::CliError> resolve_manifest_path(
    const infra::Profile& profile, const std::optional<std::string>& manifest_path,
    bool no_manifest, std::string_view command);
// The writable reports folder (see handler_common::resolve_report_dir).
platform::Expected<std::string, agent::CliError> resolve_report_dir(std::string_view dir);

// Writes the report rows (only failed ones with `failures_only`) after the
// header; nothing without a path.
platform::Expected<void, agent::CliError> write_batch_report(
    const std::optional<ReportFilePath>& path, const BatchReport& report, bool failures_only);
// Writes the manifest; nothing without a path; "{command} has no manifest
// to write" when a path is given without a manifest.
platform::Expected<void, agent::CliError> write_manifest_file(
    const std::optional<ReportFilePath>& path, std::string_view command,
    const std::optional<ManifestSummary>& manifest);

}  // namespace zib::kelmor::handler
