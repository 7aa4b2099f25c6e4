#include "kelmor/src/handler/batch/batch_report.hpp"

#include <unistd.h>

#include <ostream>

#include "handler_common/batch_report_layouts.hpp"
#include "handler_common/home_path.hpp"
#include "handler_common/report_paths.hpp"
#include "kelmor/src/handler/output/display_command.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/time/unix_time.hpp"

namespace zib::kelmor::handler {

namespace hc = handler_common;

namespace {

using agent::CliError;
using platform::Unexpected;

void record(BatchReport& report, std::string source, std::optional<std::string> destination,
            std::string operation, std::string status, std::optional<std::string> error) {
  hc::BatchRow row;
  row.operation = std::move(operation);
  row.source = std::move(source);
  row.destination = std::move(destination);
  row.status = std::move(status);
  row.message = std::move(error);
  report.outcomes.record(std::move(row));
}

// One line on standard error per failed item, as the item fails, so that a
// batch that ends in partial failure says why without opening the report.
// Items cut short by Ctrl-C are told once, by the interruption line.
void warn_failed(const BatchReport& report, std::string_view operation, std::string_view source,
                 const std::optional<std::string>& destination, std::string_view error) {
  if (report.warnings == nullptr || platform::shutdown_requested()) return;
  *report.warnings << hc::failure_warning(operation, source, destination, error) + "\n" << std::flush;
}

platform::Expected<std::string, CliError> generated_path(const infra::Profile& profile,
                                                         std::string_view command,
                                                         std::string_view kind) {
  std::string dir = profile.batch_report_dir.value_or(std::string(kDefaultReportDir));
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  auto resolved = resolve_report_dir(dir);
  if (!resolved) return resolved;
  const std::string name =
      hc::report_file_name(hc::report_label_slug(command, kKelmorSetWord), kind, ::getpid(),
                           platform::unix_millis_now());
  return hc::path_to_text(std::filesystem::path(*resolved) / name);
}

hc::CsvWriterOptions writer_options(const ReportFilePath& path) {
  hc::CsvWriterOptions options;
  options.mode = path.generated ? hc::CsvOpenMode::CreateNew : hc::CsvOpenMode::Replace;
  return options;
}

}  // namespace

const hc::BatchReportLayout& report_layout() { return hc::drive_report_layout(); }

hc::BatchReportStream BatchReport::held_report_rows() {
  hc::BatchReportStream rows(report_layout());
  rows.hold_rows();
  return rows;
}

BatchReport new_batch_report(std::string command, std::ostream* warnings) {
  BatchReport report;
  report.command = std::move(command);
  report.warnings = warnings;
  return report;
}

void record_batch_success(BatchReport& report, std::string source,
                          std::optional<std::string> destination, std::string operation) {
  record(report, std::move(source), std::move(destination), std::move(operation), "succeeded",
         std::nullopt);
}

void record_batch_failure(BatchReport& report, std::string source,
                          std::optional<std::string> destination, std::string operation,
                          CliError error) {
  std::string text = agent::fmt_cli_error(error);
  warn_failed(report, operation, source, destination, text);
  record(report, std::move(source), std::move(destination), std::move(operation), "failed",
         std::move(text));
}

void record_batch_failure_text(BatchReport& report, std::string source, std::optional<std::string> destination,
                               std::string operation, std::optional<std::string> error) {
  record(report, std::move(source), std::move(destination), std::move(operation), "failed", std::move(error));
}

void record_batch_skip(BatchReport& report, std::string source,
                       std::optional<std::string> destination, std::string operation) {
  record(report, std::move(source), std::move(destination), std::move(operation), "skipped",
         std::nullopt);
}

void record_move_outcome(const hc::ProgressHandle& progress, BatchReport& report,
                         MoveOutcome outcome) {
  if (outcome.copy) {
    record_batch_success(report, outcome.source, outcome.destination, outcome.operation);
    if (!outcome.delete_source) {
      record_batch_skip(report, outcome.delete_source_target, std::nullopt, "delete-source");
    } else if (*outcome.delete_source) {
      record_batch_success(report, outcome.delete_source_target, std::nullopt, "delete-source");
    } else {
      record_batch_failure(report, outcome.delete_source_target, std::nullopt, "delete-source",
                           std::move(*outcome.delete_source).error());
    }
  } else {
    record_batch_failure(report, outcome.source, outcome.destination, outcome.operation,
                         std::move(outcome.copy).error());
    record_batch_skip(report, outcome.delete_source_target, std::nullopt, "delete-source");
  }
  hc::progress_inc(progress, 2);
}

namespace {

std::optional<std::string_view> optional_view(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

void add_to_summary(ManifestSummary& summary, const ManifestItem& item) {
  summary.items.push_back(item);
  ++summary.count;
  summary.total_bytes += item.size;
}

}  // namespace

void ManifestItemCodec::append(hc::CompactRecordLog& log, const ManifestItem& item) {
  const std::optional<std::string_view> texts[kTexts] = {item.operation, item.source, optional_view(item.destination),
                                                        optional_view(item.etag)};
  const std::uint64_t numbers[kNumbers] = {item.size, item.crc64 ? 1u : 0u, item.crc64.value_or(0)};
  log.append(texts, numbers);
}

ManifestItem ManifestItemCodec::decode(hc::CompactRecord& record) {
  auto& texts = record.texts;
  const auto& numbers = record.numbers;
  return ManifestItem{std::move(texts[0]).value_or(""), std::move(texts[1]).value_or(""), std::move(texts[2]),
                      numbers[0], std::move(texts[3]),
                      numbers[1] != 0 ? std::optional<std::uint64_t>(numbers[2]) : std::nullopt};
}

ManifestSummary summarize_manifest_items(std::vector<ManifestItem> items) {
  ManifestSummary summary;
  for (const ManifestItem& item : items) add_to_summary(summary, item);
  return summary;
}

void set_batch_manifest(BatchReport& report, std::vector<ManifestItem> items) {
  report.manifest = summarize_manifest_items(std::move(items));
}

void extend_batch_manifest(BatchReport& report, std::vector<ManifestItem> items) {
  if (items.empty()) return;
  if (!report.manifest) report.manifest.emplace();
  for (const ManifestItem& item : items) add_to_summary(*report.manifest, item);
}

std::vector<ManifestItem> batch_manifest_items(const BatchReport& report) {
  return report.manifest ? report.manifest->items.to_vector() : std::vector<ManifestItem>{};
}

nlohmann::json batch_summary_value(const BatchReport& report) { return report.outcomes.summary_value(); }

platform::Expected<std::string, CliError> resolve_report_dir(std::string_view dir) {
  auto resolved = hc::resolve_report_dir(std::filesystem::path(std::string(dir)), kWriteProbePrefix);
  if (!resolved) return Unexpected(std::move(resolved).error());
  return hc::path_to_text(*resolved);
}

platform::Expected<ReportFilePath, CliError> resolve_batch_report_path(
    const infra::Profile& profile, const std::optional<std::string>& report_path,
    std::string_view command) {
  if (report_path) return ReportFilePath{*hc::expand_optional_path(report_path), false};
  const std::string format = profile.batch_report_format.value_or("csv");
  if (format != "csv") {
    return Unexpected(CliError::validation("unsupported batch_report_format '" + format +
                                           "': only csv is supported"));
  }
  auto path = generated_path(profile, command, "");
  if (!path) return Unexpected(std::move(path).error());
  return ReportFilePath{std::move(path).value(), true};
}

platform::Expected<std::optional<ReportFilePath>, CliError> resolve_manifest_path(
    const infra::Profile& profile, const std::optional<std::string>& manifest_path,
    bool no_manifest, std::string_view command) {
  if (no_manifest) return std::optional<ReportFilePath>{};
  if (manifest_path) {
    return std::optional<ReportFilePath>{ReportFilePath{*hc::expand_optional_path(manifest_path), false}};
  }
  auto path = generated_path(profile, command, "manifest");
  if (!path) return Unexpected(std::move(path).error());
  return std::optional<ReportFilePath>{ReportFilePath{std::move(path).value(), true}};
}

platform::Expected<void, CliError> write_batch_report(const std::optional<ReportFilePath>& path,
                                                      const BatchReport& report,
                                                      bool failures_only) {
  if (!path) return {};
  return report.outcomes.write_held(path->path, writer_options(*path), display_command(report.command),
                                    failures_only);
}

platform::Expected<void, CliError> write_manifest_file(
    const std::optional<ReportFilePath>& path, std::string_view command,
    const std::optional<ManifestSummary>& manifest) {
  if (!path) return {};
  if (!manifest) {
    return Unexpected(CliError::validation(std::string(command) + " has no manifest to write"));
  }
  static const std::vector<std::string> kHeader = {"command", "operation", "source", "destination",
                                                   "size",    "etag",      "crc64"};
  auto writer = hc::CsvPartWriter::create(path->path, kHeader, writer_options(*path));
  if (!writer) return Unexpected(std::move(writer).error());
  const std::string shown = display_command(command);
  for (const ManifestItem& item : manifest->items) {
    const std::vector<std::string> row = {
        shown,
        item.operation,
        item.source,
        item.destination.value_or(""),
        std::to_string(item.size),
        item.etag.value_or(""),
        item.crc64 ? std::to_string(*item.crc64) : std::string()};
    if (auto written = writer->write_row(row); !written) return written;
  }
  return writer->commit();
}

}  // namespace zib::kelmor::handler
