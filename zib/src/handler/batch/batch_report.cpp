#include "zib/src/handler/batch/batch_report.hpp"

#include <unistd.h>

#include <algorithm>

#include "handler_common/progress.hpp"
#include "handler_common/report_paths.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/time/unix_time.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string optional_text(const std::optional<std::string>& value) { return value.value_or(""); }

std::string optional_number(const std::optional<std::uint64_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

// A path the user named or made for this run: written over, with the parts
// of an earlier run removed.
handler_common::CsvWriterOptions writer_options() {
  handler_common::CsvWriterOptions options;
  options.mode = handler_common::CsvOpenMode::Replace;
  options.remove_stale_parts = true;
  return options;
}

platform::Expected<handler_common::CsvPartWriter, CliError> open_writer(
    const std::filesystem::path& path, const std::vector<std::string>& columns) {
  return handler_common::CsvPartWriter::create(path, columns, writer_options());
}

handler_common::ActionDigest report_action_digest(std::string_view operation, std::string_view source,
                                                  const std::optional<std::string>& destination) {
  return handler_common::planned_action_digest(
      operation, source, destination ? std::optional<std::string_view>(*destination) : std::nullopt);
}

}  // namespace

const handler_common::BatchReportLayout& report_layout() { return handler_common::object_report_layout(); }

namespace {

// The 11 report columns, in file order.
const std::vector<std::string>& report_columns() {
  static const std::vector<std::string> columns = handler_common::report_header(report_layout());
  return columns;
}

}  // namespace

const std::vector<std::string>& manifest_columns() {
  static const std::vector<std::string> columns{
      "command", "operation",     "relative_key", "source",         "destination", "size",
      "etag",    "crc64",         "last_modified", "schema_version", "action_id",
      "depends_on_action_id"};
  return columns;
}

namespace {

const std::vector<std::string>& listing_manifest_columns() {
  static const std::vector<std::string> columns{"command", "item_type",     "source",
                                                "relative_key", "size",     "etag",
                                                "last_modified", "storage_class", "version_id"};
  return columns;
}

}  // namespace

std::vector<std::string> TransferManifestItem::to_row(std::string_view command) const {
  return {std::string(command),
          operation,
          relative_key,
          source,
          optional_text(destination),
          std::to_string(size),
          optional_text(etag),
          optional_number(crc64),
          optional_text(last_modified),
          std::to_string(schema_version),
          std::to_string(action_id),
          optional_number(depends_on_action_id)};
}

TransferPlan number_transfer_plan(std::vector<TransferManifestItem> items) {
  TransferPlan plan;
  std::uint64_t next = 1;
  for (auto& item : items) {
    item.action_id = next++;
    item.schema_version = kReportSchemaVersion;
    plan.total_bytes += item.size;
  }
  plan.item_count = items.size();
  plan.items = std::move(items);
  return plan;
}

platform::Expected<BatchReport, CliError> BatchReport::create(
    std::uint64_t planned, const std::optional<std::string>& report_path, std::string_view label,
    bool failures_only, const TransferPlan* manifest, agent::CommandSetKind command_set) {
  if (!report_path) return BatchReport(planned);
  std::optional<handler_common::PlannedActionIndex> actions;
  if (manifest) {
    actions.emplace();
    for (const auto& item : manifest->items) {
      actions->add(report_action_digest(item.operation, item.source, item.destination), item.action_id);
    }
  }
  return create_streaming(planned, *report_path, label, failures_only, std::move(actions), command_set);
}

platform::Expected<BatchReport, CliError> BatchReport::create_for_plan(
    std::uint64_t planned, const std::optional<std::string>& report_path, std::string_view label,
    bool failures_only, handler_common::PlannedActionIndex actions, agent::CommandSetKind command_set) {
  if (!report_path) return BatchReport(planned);
  return create_streaming(planned, *report_path, label, failures_only, std::move(actions), command_set);
}

platform::Expected<BatchReport, CliError> BatchReport::create_streaming(
    std::uint64_t planned, const std::string& report_path, std::string_view label, bool failures_only,
    std::optional<handler_common::PlannedActionIndex> actions, agent::CommandSetKind command_set) {
  BatchReport report(planned);
  auto streaming = report.rows_.stream_to({report_path, writer_options(), display_command_label(label, command_set),
                                           failures_only, std::move(actions)});
  if (!streaming) return Unexpected(std::move(streaming).error());
  return report;
}

BatchReport BatchReport::collecting(std::uint64_t planned) {
  BatchReport report(planned);
  report.rows_.hold_rows();
  return report;
}

void BatchReport::record_succeeded(std::string operation, std::string source,
                                   std::optional<std::string> destination) {
  rows_.record(handler_common::BatchRow::make(std::move(operation), std::move(source), std::move(destination),
                                              "succeeded", nullptr));
}

void BatchReport::record_skipped(std::string operation, std::string source,
                                 std::optional<std::string> destination) {
  rows_.record(handler_common::BatchRow::make(std::move(operation), std::move(source), std::move(destination),
                                              "skipped", nullptr));
}

void BatchReport::record_failed(std::string operation, std::string source,
                                std::optional<std::string> destination, const CliError& error) {
  rows_.record(handler_common::BatchRow::make(std::move(operation), std::move(source), std::move(destination),
                                              "failed", &error));
}

void BatchReport::record_item_outcome(BatchProgress& progress, std::string operation,
                                      std::string source, std::string destination,
                                      std::uint64_t bytes, const CliError* error, bool skipped) {
  if (error) {
    progress.record_failed();
    // Items cut short by Ctrl-C are told once, by the interruption line.
    // Failures for one local reason are told once, and counted at the end.
    if (!platform::shutdown_requested() && tell_failure(*error)) {
      handler_common::write_log_line(
          handler_common::failure_warning("copy", source, destination, agent::fmt_cli_error(*error)) + "\n");
    }
    record_failed(std::move(operation), std::move(source), std::move(destination), *error);
    return;
  }
  if (skipped) {
    progress.record_skipped();
    progress.add_bytes(bytes);
    record_skipped(std::move(operation), std::move(source), std::move(destination));
    return;
  }
  progress.record_succeeded(bytes);
  record_succeeded(std::move(operation), std::move(source), std::move(destination));
}

platform::Expected<void, CliError> BatchReport::finish(
    const std::optional<std::string>& report_path, std::string_view label, bool failures_only,
    agent::CommandSetKind command_set) {
  for (const std::string& line : repeated_failures_.summary_lines()) handler_common::write_log_line(line + "\n");
  if (!report_path) return {};
  if (rows_.holding()) {
    return rows_.write_held(*report_path, writer_options(), display_command_label(label, command_set), failures_only);
  }
  return rows_.finish_stream();
}

namespace {

platform::Expected<void, CliError> append_report_row(const std::filesystem::path& path,
                                                     const std::vector<std::string>& row) {
  return handler_common::append_csv_line(path, handler_common::csv_line(report_columns()),
                                         handler_common::csv_line(row));
}

}  // namespace

platform::Expected<void, CliError> write_success_report_row(
    const std::optional<std::string>& report_path, std::string_view operation,
    std::string_view source, const std::optional<std::string>& destination,
    std::string_view status) {
  if (!report_path) return {};
  const auto row = handler_common::BatchRow::make(std::string(operation), std::string(source), destination,
                                                  std::string(status), nullptr);
  return append_report_row(expand_home_path(*report_path),
                           handler_common::report_row(report_layout(), "", row, std::nullopt));
}

platform::Expected<std::filesystem::path, CliError> prepare_report_dir(std::string_view dir) {
  // Expanded there, so that a "~" folder without a home goes to the fallback.
  return handler_common::resolve_report_dir(std::filesystem::path(std::string(dir)), ".jov-zib-report-probe-");
}

platform::Expected<std::string, CliError> resolve_batch_report_path(
    const infra::Profile& profile, const std::optional<std::string>& report_path,
    std::string_view label, agent::CommandSetKind command_set) {
  if (report_path) return expand_home_path(*report_path);
  const std::string dir = profile.batch_report_dir.value_or(std::string(kDefaultReportDir));
  const std::string format = profile.batch_report_format.value_or("csv");
  if (format != "csv") {
    return Unexpected(CliError::validation("unsupported batch_report_format '" + format +
                                           "': only csv is supported"));
  }
  auto prepared = prepare_report_dir(scope_default_dir(dir, kDefaultReportDir, command_set));
  if (!prepared) return Unexpected(std::move(prepared).error());
  const std::string name =
      batch_report_file_name(label, std::to_string(::getpid()), std::to_string(platform::unix_millis_now()));
  return (*prepared / name).string();
}

platform::Expected<void, CliError> write_planned_transfer_manifest(
    const std::optional<std::string>& manifest_path, std::string_view label,
    const TransferPlan& plan, agent::CommandSetKind command_set) {
  if (!manifest_path) return {};
  auto writer = open_writer(*manifest_path, manifest_columns());
  if (!writer) return Unexpected(std::move(writer).error());
  const std::string command = display_command_label(label, command_set);
  for (const auto& item : plan.items) {
    if (auto written = writer->write_row(item.to_row(command)); !written) return written;
  }
  return writer->commit();
}

ListingManifestItem listing_manifest_item_for_object(std::string_view bucket,
                                                     const std::optional<std::string>& prefix,
                                                     const ListedObject& object) {
  ListingManifestItem item;
  item.item_type = "object";
  item.source = "zib://" + std::string(bucket) + "/" + object.key;
  item.relative_key = std::string(prefix ? strip_key_prefix(object.key, *prefix)
                                         : strip_key_prefix(object.key, ""));
  item.size = object.size;
  item.etag = object.etag;
  item.last_modified = object.last_modified;
  item.storage_class = object.storage_class;
  return item;
}

platform::Expected<void, CliError> write_listing_manifest(
    const std::optional<std::string>& manifest_path, std::string_view label,
    const ListingManifest& manifest, agent::CommandSetKind command_set) {
  if (!manifest_path) return {};
  auto writer = open_writer(*manifest_path, listing_manifest_columns());
  if (!writer) return Unexpected(std::move(writer).error());
  const std::string command = display_command_label(label, command_set);
  for (const auto& item : manifest.items) {
    const std::vector<std::string> row{command,
                                       item.item_type,
                                       item.source,
                                       item.relative_key,
                                       std::to_string(item.size),
                                       optional_text(item.etag),
                                       optional_text(item.last_modified),
                                       optional_text(item.storage_class),
                                       optional_text(item.version_id)};
    if (auto written = writer->write_row(row); !written) return written;
  }
  return writer->commit();
}

std::string transfer_operation_name(std::string_view source, std::string_view destination) {
  const bool remote_source = is_remote_text(source);
  if (is_remote_text(destination)) return remote_source ? "copy" : "upload";
  return remote_source ? "download" : "local-copy";
}

void sort_planned_items(std::vector<std::string>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return children_first_less(a, b);
  });
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace zib::jovzib::handler
