#pragma once

// The CSV records of batch commands: the report (one row per item and its
// outcome, streamed to disk as items finish) and the planned-transfer
// manifest (one row per planned action, numbered, written before the work
// starts). Neither ever holds the rows of a streamed batch in memory.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "handler_common/batch_report_layouts.hpp"
#include "handler_common/batch_report_stream.hpp"
#include "handler_common/csv_part_writer.hpp"
#include "handler_common/repeated_failures.hpp"
#include "handler_common/planned_action_index.hpp"
#include "infra/config/config_records.hpp"
#include "platform/base/expected.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/listing/listing.hpp"

namespace zib::jovzib::handler {

class BatchProgress;

inline constexpr int kReportSchemaVersion = handler_common::kObjectReportSchemaVersion;
inline constexpr std::string_view kDefaultReportDir = "~/.zib/reports";

// The 12 manifest columns, in file order.
const std::vector<std::string>& manifest_columns();

// The columns, counters and held-row order of this set's reports: the
// object sets' layout.
const handler_common::BatchReportLayout& report_layout();

struct TransferManifestItem {
  std::string operation;
  std::string relative_key;
  std::string source;
  std::optional<std::string> destination;
  std::uint64_t size = 0;
  std::optional<std::string> etag;
  std::optional<std::uint64_t> crc64;
  std::optional<std::string> last_modified;
  std::uint8_t schema_version = kReportSchemaVersion;
  std::uint64_t action_id = 0;
  std::optional<std::uint64_t> depends_on_action_id;

  bool operator==(const TransferManifestItem&) const = default;
  std::vector<std::string> to_row(std::string_view command) const;
};

struct TransferPlan {
  std::vector<TransferManifestItem> items;
  std::uint64_t item_count = 0;
  std::uint64_t total_bytes = 0;
};

// Ids 1, 2, 3, ... in list order, schema version 2, count and byte sum.
TransferPlan number_transfer_plan(std::vector<TransferManifestItem> items);

// Rows of one batch go here; counters and the manifest's id index are the
// only state kept.
class BatchReport {
 public:
  // A streaming report when `report_path` is given (the file is created
  // now), else a counting one; both drop items after counting.
  static platform::Expected<BatchReport, agent::CliError> create(
      std::uint64_t planned, const std::optional<std::string>& report_path,
      std::string_view label, bool failures_only, const TransferPlan* manifest,
      agent::CommandSetKind command_set);
  // The same for a plan whose rows were written as it was built: each row
  // must find its action in `actions`.
  static platform::Expected<BatchReport, agent::CliError> create_for_plan(
      std::uint64_t planned, const std::optional<std::string>& report_path,
      std::string_view label, bool failures_only, handler_common::PlannedActionIndex actions,
      agent::CommandSetKind command_set);
  // The single-item form: items are held and written by `finish`.
  static BatchReport collecting(std::uint64_t planned);

  void record_succeeded(std::string operation, std::string source,
                        std::optional<std::string> destination);
  void record_skipped(std::string operation, std::string source,
                      std::optional<std::string> destination);
  void record_failed(std::string operation, std::string source,
                     std::optional<std::string> destination, const agent::CliError& error);

  // One transfer item of a batch with progress display; `error` set for a
  // failure, else `skipped` tells a skip from a success.
  void record_item_outcome(BatchProgress& progress, std::string operation, std::string source,
                           std::string destination, std::uint64_t bytes,
                           const agent::CliError* error, bool skipped);

  // Whether a failed item's warning is to be written: not when an earlier
  // item failed for the same local reason (those are counted, and `finish`
  // tells the count).
  bool tell_failure(const agent::CliError& error) { return repeated_failures_.tell(error); }

  // Writes a collecting report, or reports the first streaming problem and
  // planned actions that never got a result.
  platform::Expected<void, agent::CliError> finish(const std::optional<std::string>& report_path,
                                                   std::string_view label, bool failures_only,
                                                   agent::CommandSetKind command_set);

  nlohmann::json summary_value() const { return rows_.summary_value(); }

  std::uint64_t planned() const { return rows_.planned(); }
  std::uint64_t succeeded() const { return rows_.succeeded(); }
  std::uint64_t failed() const { return rows_.failed(); }
  std::uint64_t skipped() const { return rows_.skipped(); }
  const std::optional<std::string>& stream_error() const { return rows_.stream_error(); }

 private:
  explicit BatchReport(std::uint64_t planned) : rows_(report_layout(), planned) {}
  static platform::Expected<BatchReport, agent::CliError> create_streaming(
      std::uint64_t planned, const std::string& report_path, std::string_view label, bool failures_only,
      std::optional<handler_common::PlannedActionIndex> actions, agent::CommandSetKind command_set);

  handler_common::BatchReportStream rows_;
  handler_common::RepeatedFailures repeated_failures_;
};

// Without a path nothing; else one row appended (header first into an
// empty file), command and action id empty.
platform::Expected<void, agent::CliError> write_success_report_row(
    const std::optional<std::string>& report_path, std::string_view operation,
    std::string_view source, const std::optional<std::string>& destination,
    std::string_view status);

// The explicit path with "~/" expanded; else "{dir}/{stem}-{pid}-{millis}.csv"
// in the profile's batch_report_dir or the set's default folder, made
// and proven writable (a private per-user fallback when refused).
platform::Expected<std::string, agent::CliError> resolve_batch_report_path(
    const infra::Profile& profile, const std::optional<std::string>& report_path,
    std::string_view label, agent::CommandSetKind command_set);
// Creates the folder (after "~/" expansion); on permission denied the
// private per-user fallback folder.
platform::Expected<std::filesystem::path, agent::CliError> prepare_report_dir(
    std::string_view dir);

// Without a path nothing; else the 12-column manifest, one row per item.
platform::Expected<void, agent::CliError> write_planned_transfer_manifest(
    const std::optional<std::string>& manifest_path, std::string_view label,
    const TransferPlan& plan, agent::CommandSetKind command_set);

// The listing manifest of ls, find and du.
ListingManifestItem listing_manifest_item_for_object(std::string_view bucket,
                                                     const std::optional<std::string>& prefix,
                                                     const ListedObject& object);
platform::Expected<void, agent::CliError> write_listing_manifest(
    const std::optional<std::string>& manifest_path, std::string_view label,
    const ListingManifest& manifest, agent::CommandSetKind command_set);

// "copy", "upload", "download" or "local-copy" by which sides are remote.
std::string transfer_operation_name(std::string_view source, std::string_view destination);
// Deepest first, then longest, then byte order; equal neighbours removed.
void sort_planned_items(std::vector<std::string>& keys);

}  // namespace zib::jovzib::handler
