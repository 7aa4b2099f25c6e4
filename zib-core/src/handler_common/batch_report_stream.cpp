/*
 * Counts the outcome rows of a batch and writes them as CSV, either one by one as they are
 * recorded or from memory at the end. Rows enter through record, which counts each and then
 * streams or holds it. stream_to has to come before the rows meant for its file, and finish_stream
 * commits that file and reports the first failure kept on the way. When planned actions are given,
 * streamed rows are matched to them by digest. The layout sets columns, summary and held order for
 * both ways. BatchRowCodec packs rows into a record log and back.
 */
#include "handler_common/batch_report_stream.hpp"
#include "handler_common/warning_text.hpp"

#include <utility>

namespace zib::handler_common {

namespace {

using agent::CliError;
using agent::CliErrorVariant;
using platform::Unexpected;

// The view borrows the string, so the optional passed in must outlive it. An absent text stays
// distinct from an empty one.
std::optional<std::string_view> optional_view(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

std::string optional_number(const std::optional<std::uint64_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

// Absent values become empty fields, so a row without an error has empty error columns, yet
// "false" under retryable.
std::string field_text(const BatchReportLayout& layout, BatchField field, std::string_view command,
                       const BatchRow& row, std::optional<std::uint64_t> action_id) {
  switch (field) {
    case BatchField::Command: return std::string(command);
    case BatchField::Operation: return row.operation;
    case BatchField::Source: return row.source;
    case BatchField::Destination: return row.destination.value_or("");
    case BatchField::Status: return row.status;
    case BatchField::ErrorKind: return row.error_kind.value_or("");
    case BatchField::ErrorCode: return row.error_code ? std::to_string(*row.error_code) : std::string();
    case BatchField::Message: return row.message.value_or("");
    case BatchField::Retryable: return row.retryable ? "true" : "false";
    case BatchField::SchemaVersion: return std::to_string(layout.schema_version);
    case BatchField::ActionId: return optional_number(action_id);
  }
  return {};
}

std::string_view count_name(BatchCount which) {
  switch (which) {
    case BatchCount::Total: return "total";
    case BatchCount::Planned: return "planned";
    case BatchCount::Succeeded: return "succeeded";
    case BatchCount::Failed: return "failed";
    case BatchCount::Skipped: return "skipped";
  }
  return "";
}

// Status and error take no part in the digest, so a row finds its planned action however the item
// ended.
ActionDigest row_digest(const BatchRow& row) {
  return planned_action_digest(row.operation, row.source, optional_view(row.destination));
}

// "unknown", "auth_failed", ..., "json_error".
std::string_view report_error_kind(const CliError& error) {
  switch (error.variant()) {
    case CliErrorVariant::Unknown: return "unknown";
    case CliErrorVariant::AuthFailed: return "auth_failed";
    case CliErrorVariant::ConfigMissing: return "config_missing";
    case CliErrorVariant::NotFound: return "resource_not_found";
    case CliErrorVariant::PermissionDenied: return "permission_denied";
    case CliErrorVariant::ValidationError: return "validation_error";
    case CliErrorVariant::RateLimited: return "rate_limited";
    case CliErrorVariant::TransferFailed: return "transfer_failed";
    case CliErrorVariant::Conflict: return "conflict";
    case CliErrorVariant::Http: return "http_error";
    case CliErrorVariant::Io: return "io_error";
    case CliErrorVariant::Json: return "json_error";
  }
  return "unknown";
}

// rate_limited, transfer_failed, and http_error answered with 429 or 5xx.
bool report_retryable(const CliError& error) {
  switch (error.variant()) {
    case CliErrorVariant::RateLimited:
    case CliErrorVariant::TransferFailed:
      return true;
    case CliErrorVariant::Http: {
      // Without a status the connection failed, which a later try may get
      // through; a status other than 429 or 5xx answers the same again.
      const auto& status = error.http_error()->status;
      return !status || *status == 429 || (*status >= 500 && *status <= 599);
    }
    default:
      return false;
  }
}

}  // namespace

std::string failure_warning(std::string_view what, std::string_view source,
                            std::optional<std::string_view> destination, std::string_view error) {
  std::string line = "warn: ";
  line.append(what).append(" failed source=").append(warning_text(source));
  if (destination) line.append(" destination=").append(warning_text(*destination));
  line.append(" error=").append(warning_text(error));
  return line;
}

// With a null error the kind, code and message stay absent and retryable keeps its default.
// Everything needed is taken out of the error here, so the row does not depend on its lifetime.
BatchRow BatchRow::make(std::string operation, std::string source, std::optional<std::string> destination,
                        std::string status, const CliError* error) {
  BatchRow row;
  row.operation = std::move(operation);
  row.source = std::move(source);
  row.destination = std::move(destination);
  row.status = std::move(status);
  if (error) {
    row.error_kind = std::string(report_error_kind(*error));
    row.error_code = agent::cli_error_exit_code(*error);
    row.message = agent::fmt_cli_error(*error);
    row.retryable = report_retryable(*error);
  }
  return row;
}

// The slots have a fixed order that decode reads back by index, so both must change together. The
// first number tells whether there is an error code, as a stored 0 could be either a code or none.
// Passing through 32 unsigned bits stores -1 as 4294967295, which decode turns back into -1.
void BatchRowCodec::append(CompactRecordLog& log, const BatchRow& row) {
  const std::optional<std::string_view> texts[kTexts] = {row.operation, row.source, optional_view(row.destination),
                                                        row.status, optional_view(row.error_kind),
                                                        optional_view(row.message)};
  const std::uint64_t numbers[kNumbers] = {row.error_code ? 1u : 0u,
                                           static_cast<std::uint64_t>(static_cast<std::uint32_t>(row.error_code.value_or(0))),
                                           row.retryable ? 1u : 0u};
  log.append(texts, numbers);
}

// The texts are moved out, so a record can be decoded only once. Operation, source and status fall
// back to empty text; destination, error kind and message stay absent when they were.
BatchRow BatchRowCodec::decode(CompactRecord& record) {
  auto& texts = record.texts;
  const auto& numbers = record.numbers;
  BatchRow row;
  row.operation = std::move(texts[0]).value_or("");
  row.source = std::move(texts[1]).value_or("");
  row.destination = std::move(texts[2]);
  row.status = std::move(texts[3]).value_or("");
  row.error_kind = std::move(texts[4]);
  row.message = std::move(texts[5]);
  if (numbers[0] != 0) row.error_code = static_cast<int>(static_cast<std::uint32_t>(numbers[1]));
  row.retryable = numbers[2] != 0;
  return row;
}

std::vector<std::string> report_header(const BatchReportLayout& layout) {
  std::vector<std::string> header;
  header.reserve(layout.columns.size());
  for (const BatchColumn& column : layout.columns) header.emplace_back(column.name);
  return header;
}

std::vector<std::string> report_row(const BatchReportLayout& layout, std::string_view command, const BatchRow& row,
                                    std::optional<std::uint64_t> action_id) {
  std::vector<std::string> fields;
  fields.reserve(layout.columns.size());
  for (const BatchColumn& column : layout.columns) {
    fields.push_back(field_text(layout, column.field, command, row, action_id));
  }
  return fields;
}

// Only the address of the layout is kept, so the layout must outlive this object.
BatchReportStream::BatchReportStream(const BatchReportLayout& layout, std::uint64_t planned)
    : layout_(&layout), planned_(planned) {}

// The writer is made first: if that fails, stream_ is left as it was and record goes on counting.
// Without planned actions the index is empty and ids count up from 1.
platform::Expected<void, CliError> BatchReportStream::stream_to(BatchStreamTarget target) {
  auto writer = CsvPartWriter::create(target.path, report_header(*layout_), target.options);
  if (!writer) return Unexpected(std::move(writer).error());
  const bool require_actions = target.actions.has_value();
  PlannedActionIndex actions = require_actions ? std::move(*target.actions) : PlannedActionIndex{};
  // Read before the index is moved into the Stream below.
  const std::uint64_t next_id = require_actions ? actions.next_free_id() : 1;
  stream_.emplace(Stream{std::move(*writer), std::move(target.command), target.failures_only, std::move(actions),
                         require_actions, next_id, std::nullopt});
  return {};
}

// Any status other than "failed" and "skipped" counts as succeeded, so the three counts add up to
// the total.
void BatchReportStream::record(BatchRow row) {
  ++total_;
  if (row.status == "failed") {
    ++failed_;
  } else if (row.status == "skipped") {
    ++skipped_;
  } else {
    ++succeeded_;
  }
  // An open stream comes before holding: a row goes to one of them, not both, and write_held does
  // not see streamed rows.
  if (stream_) {
    stream_row(*stream_, row);
  } else if (holding_) {
    held_.push_back(row);
  }
}

void BatchReportStream::stream_row(Stream& stream, const BatchRow& row) {
  std::uint64_t id = 0;
  // The action is taken before the failures_only test below. Otherwise rows left out of the file
  // would leave their actions untaken, and finish_stream would report them as missing.
  if (auto planned = stream.actions.take(row_digest(row))) {
    id = *planned;
  } else if (stream.require_actions) {
    // Only the first error is kept; the unmatched row is not written, and later rows are still
    // tried.
    if (!stream.error) {
      stream.error = "report action is missing from manifest: operation=" + row.operation + " source=" + row.source +
                     " destination=" + row.destination.value_or("");
    }
    return;
  } else {
    id = stream.next_id;
    // Stays at the largest value instead of wrapping to 0.
    if (stream.next_id != UINT64_MAX) ++stream.next_id;
  }
  if (stream.failures_only && row.status != "failed") return;
  // record has no result to return, so a failed write waits in stream.error for stream_error or
  // finish_stream.
  auto written = stream.writer.write_row(report_row(*layout_, stream.command, row, id));
  if (!written && !stream.error) stream.error = agent::fmt_cli_error(written.error());
}

const std::optional<std::string>& BatchReportStream::stream_error() const {
  // Gives the returned reference something lasting to point to when no stream is open.
  static const std::optional<std::string> none;
  return stream_ ? stream_->error : none;
}

platform::Expected<void, CliError> BatchReportStream::finish_stream() {
  // Without a stream this succeeds, so it may be called whether or not a report was asked for.
  if (!stream_) return {};
  // The rows that went in are whole whatever else went wrong: they take
  // the report's name unless writing them failed.
  if (auto committed = stream_->writer.commit(); !committed && !stream_->error) {
    stream_->error = agent::fmt_cli_error(committed.error());
  }
  // A kept error is reported ahead of missing actions, so the caller gets one cause.
  if (stream_->error) {
    return Unexpected(
        CliError::io({platform::IoErrorKind::Other, "failed to stream transfer report: " + *stream_->error}));
  }
  // With three planned actions and rows matching two of them, one is reported missing. The file
  // has been committed by then and remains despite the error.
  const std::uint64_t missing = stream_->actions.untaken();
  if (missing > 0 && stream_->require_actions) {
    return Unexpected(CliError::transfer_failed("transfer report is missing " + std::to_string(missing) +
                                                " manifest action result(s)"));
  }
  return {};
}

// Leaves held_ untouched, so the same rows can be written again to another path or with another
// filter.
platform::Expected<void, CliError> BatchReportStream::write_held(const std::filesystem::path& path,
                                                                 CsvWriterOptions options, std::string_view command,
                                                                 bool failures_only) const {
  auto writer = CsvPartWriter::create(path, report_header(*layout_), options);
  if (!writer) return Unexpected(std::move(writer).error());
  // Held rows in three groups: succeeded (any other status too), skipped, failed.
  auto group_of = [](const BatchRow& row) { return row.status == "failed" ? 2 : row.status == "skipped" ? 1 : 0; };
  // No group means every row. Each group is a separate pass over held_, which keeps the recorded
  // order within it: failed A, succeeded B, skipped C, succeeded D come out as B, D, C, A.
  auto write_group = [&](std::optional<int> group) -> platform::Expected<void, CliError> {
    for (const BatchRow& row : held_) {
      if (failures_only && row.status != "failed") continue;
      if (group && group_of(row) != *group) continue;
      // Held rows carry no action id, so that column, where the layout has it, stays empty.
      if (auto written = writer->write_row(report_row(*layout_, command, row, std::nullopt)); !written) {
        return written;
      }
    }
    return {};
  };
  if (layout_->held_order == HeldRowOrder::AsRecorded) {
    if (auto written = write_group(std::nullopt); !written) return written;
  } else {
    for (int group : {0, 1, 2}) {
      if (auto written = write_group(group); !written) return written;
    }
  }
  // Reached only once every wanted row was written; an earlier failure returns without a commit.
  return writer->commit();
}

std::uint64_t BatchReportStream::count(BatchCount which) const {
  switch (which) {
    case BatchCount::Total: return total_;
    // This is the number given to the constructor, not counted from rows, so it can differ from
    // the total when a batch ends early.
    case BatchCount::Planned: return planned_;
    case BatchCount::Succeeded: return succeeded_;
    case BatchCount::Failed: return failed_;
    case BatchCount::Skipped: return skipped_;
  }
  return 0;
}

nlohmann::json BatchReportStream::summary_value() const {
  nlohmann::json summary = nlohmann::json::object();
  // The layout picks which counts appear, but not their order: a nlohmann::json object sorts its
  // keys by name.
  for (BatchCount which : layout_->summary) summary[std::string(count_name(which))] = count(which);
  return summary;
}

}  // namespace zib::handler_common
