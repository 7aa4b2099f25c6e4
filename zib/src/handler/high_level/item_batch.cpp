#include "zib/src/handler/high_level/item_batch.hpp"

#include <chrono>
#include <iostream>

#include "agent/envelope.hpp"
#include "zib/src/handler/common/output.hpp"

namespace zib::jovzib::handler {

using agent::CliError;

HandlerResult<void> report_stream_status(const BatchReport& report) {
  if (const auto& problem = report.stream_error()) {
    return platform::Unexpected(
        CliError::io({platform::IoErrorKind::Other, "failed to stream transfer report: " + *problem}));
  }
  return {};
}

HandlerResult<void> record_batch_item(BatchReport& report, const handler_common::ProgressHandle& bar,
                                      std::string_view operation, ItemOutcome outcome) {
  handler_common::progress_inc(bar, 1);
  if (outcome.result) {
    report.record_succeeded(std::string(operation), std::move(outcome.source), std::nullopt);
  } else {
    std::cerr << "warn: " << operation << " failed for " << outcome.source << ": "
              << agent::fmt_cli_error(outcome.result.error()) << '\n';
    std::cerr.flush();
    report.record_failed(std::string(operation), std::move(outcome.source), std::nullopt, outcome.result.error());
  }
  return report_stream_status(report);
}

HandlerResult<void> skip_batch_item(BatchReport& report, const handler_common::ProgressHandle& bar,
                                    std::string_view operation, std::string source) {
  handler_common::progress_inc(bar, 1);
  report.record_skipped(std::string(operation), std::move(source), std::nullopt);
  return report_stream_status(report);
}

HandlerResult<void> wait_for_slot(ItemSet& items, BatchReport& report, const handler_common::ProgressHandle& bar,
                                  std::string_view operation) {
  while (items.full()) {
    auto done = items.next();
    if (!done) break;
    if (auto recorded = record_batch_item(report, bar, operation, std::move(*done)); !recorded) return recorded;
  }
  return {};
}

HandlerResult<void> drain_items(ItemSet& items, BatchReport& report, const handler_common::ProgressHandle& bar,
                                std::string_view operation) {
  while (auto done = items.next()) {
    if (auto recorded = record_batch_item(report, bar, operation, std::move(*done)); !recorded) return recorded;
  }
  return {};
}

handler_common::ProgressHandle start_count_bar(bool show, std::string template_text, std::uint64_t length,
                                               bool no_color) {
  handler_common::ProgressOptions options;
  options.style.template_text = std::move(template_text);
  options.style.progress_chars = "=>-";
  options.length = length;
  options.redraw_interval = std::chrono::milliseconds(200);
  return handler_common::start_progress(show && length > 0, std::move(options),
                                        handler_common::stderr_progress_target(no_color));
}

nlohmann::json batch_summary_data(std::string_view path, std::uint64_t planned, const BatchReport& report,
                                  const std::optional<std::string>& report_path,
                                  const std::optional<std::string>& manifest_path) {
  const auto text_or_null = [](const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
  };
  return nlohmann::json{{"path", path},
                        {"status", report.failed() == 0 ? "succeeded" : "partial_failure"},
                        {"summary",
                         {{"failed", report.failed()},
                          {"planned", planned},
                          {"skipped", report.skipped()},
                          {"succeeded", report.succeeded()}}},
                        {"report_path", text_or_null(report_path)},
                        {"manifest_path", text_or_null(manifest_path)}};
}

HandlerResult<int> print_batch_summary(const agent::GlobalArgs& args, std::string_view label, nlohmann::json data,
                                       const BatchReport& report) {
  auto envelope = agent::success_envelope_for_binary(label, std::move(data));
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt); !printed) {
    return platform::Unexpected(printed.error());
  }
  return report.failed() == 0 ? 0 : 1;
}

std::string object_display_path(std::string_view bucket, std::string_view key) {
  return "zib://" + std::string(bucket) + "/" + std::string(key);
}

}  // namespace zib::jovzib::handler
