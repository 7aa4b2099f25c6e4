#include "zib/src/handler/batch/batch_progress.hpp"

#include <chrono>

#include "handler_common/human_size.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

using handler_common::ProgressOptions;
using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::uint64_t kGiB = 1ull << 30;

ProgressOptions options_of(std::string template_text, std::string prefix, std::string message,
                           std::uint64_t length, bool spinner,
                           std::chrono::milliseconds tick = 200ms) {
  ProgressOptions options;
  options.style.template_text = std::move(template_text);
  options.style.progress_chars = "=>-";
  options.prefix = std::move(prefix);
  options.message = std::move(message);
  options.length = length;
  options.spinner = spinner;
  options.redraw_interval = tick;
  return options;
}

}  // namespace

handler_common::ProgressHandle new_transfer_progress_bar(const agent::RunContext& run, bool show, std::string label,
                                                         std::uint64_t total_bytes,
                                                         handler_common::ProgressTarget target) {
  return handler_common::start_progress(
      show,
      options_of("  {msg} [{bar:30.cyan/blue}] {bytes}/{total_bytes} ({bytes_per_sec}, ETA {eta})",
                 "", current_display_command(run, label), total_bytes, false, 120ms),
      std::move(target));
}

void finish_transfer_progress(const handler_common::ProgressHandle& bar, bool success) {
  if (success) {
    handler_common::progress_finish(bar);
  } else {
    handler_common::progress_abandon(bar);
  }
}

handler_common::ProgressHandle new_items_spinner(const agent::RunContext& run, bool enabled, std::string prefix,
                                                 handler_common::ProgressTarget target) {
  return handler_common::start_progress(
      enabled,
      options_of("{prefix} {spinner} {pos} item(s) processed ({elapsed})", current_display_command(run, prefix), "",
                 0, true),
      std::move(target));
}

void finish_items_spinner(const handler_common::ProgressHandle& spinner, std::uint64_t count) {
  if (spinner) handler_common::progress_finish_with_message(spinner, std::to_string(count) + " item(s) processed");
}

handler_common::ProgressHandle new_traversal_spinner(const agent::RunContext& run, bool show, std::string label,
                                                     std::string_view target, handler_common::ProgressTarget progress_target) {
  return handler_common::start_progress(
      show,
      options_of("{prefix} {spinner} traversing {msg}", current_display_command(run, label), path_file_name(target), 0,
                 true),
      std::move(progress_target));
}

void finish_traversal_spinner(const handler_common::ProgressHandle& spinner, std::uint64_t count) {
  if (spinner) handler_common::progress_finish_with_message(spinner, std::to_string(count) + " item(s) traversed");
}

handler_common::ProgressHandle new_stdin_upload_spinner(const agent::RunContext& run, bool show, std::string label,
                                                        handler_common::ProgressTarget target) {
  return handler_common::start_progress(
      show, options_of("{prefix} {spinner} {bytes} uploaded", current_display_command(run, label), "", 0, true),
      std::move(target));
}

std::uint64_t progress_length_for_size(std::uint64_t size,
                                       const handler_common::TransferSettings& settings,
                                       bool checkpointed_multipart) {
  if (settings.progress_granularity == handler_common::ProgressGranularity::Byte) {
    return size == 0 ? 1 : size;
  }
  std::uint64_t part_size = 0;
  if (size > 5 * kGiB) {
    part_size = size < 10 * kGiB ? 50 * kMiB : 100 * kMiB;
  } else if (checkpointed_multipart && size >= settings.checkpoint_threshold) {
    part_size = 20 * kMiB;
  } else {
    return 1;
  }
  const std::uint64_t parts = size / part_size + (size % part_size != 0 ? 1 : 0);
  return parts == 0 ? 1 : parts;
}

BatchProgress::BatchProgress(BatchProgressSetup setup, handler_common::ProgressTarget target)
    : setup_(std::move(setup)) {
  const std::uint64_t length =
      std::max<std::uint64_t>(1, setup_.byte_mode ? setup_.total_bytes : setup_.total_parts);
  // A part-unit bar whose every item is one step counts files, not parts.
  const std::string unit = setup_.total_parts == setup_.items ? "files" : "parts";
  const std::string template_text =
      setup_.byte_mode
          ? "{prefix} [{bar:30.green/blue}] {bytes}/{total_bytes} ({bytes_per_sec}, ETA {eta}) {msg}"
          : "{prefix} [{bar:30.green/blue}] {pos}/{len} " + unit + " ({per_sec}, ETA {eta}) {msg}";
  ProgressOptions options = options_of(template_text, display_command_label(setup_.command, setup_.command_set),
                                       "0/" + std::to_string(setup_.items), length, false);
  // A bar counting items or parts fills, and estimates the time left, by
  // the bytes of the settled items.
  if (!setup_.byte_mode) options.bytes_total = setup_.total_bytes;
  bar_ = handler_common::start_progress(setup_.show && setup_.items > 0, std::move(options), std::move(target));
}

void BatchProgress::count_processed() {
  ++processed_;
  handler_common::progress_set_message(
      bar_, std::to_string(processed_) + "/" + std::to_string(setup_.items));
}

void BatchProgress::record_succeeded(std::uint64_t bytes) {
  ++succeeded_;
  bytes_ += bytes;
  count_processed();
}

void BatchProgress::record_failed() {
  ++failed_;
  // Items cut short by Ctrl-C were not done: the bar and its count stay
  // at the items that were.
  if (platform::shutdown_requested()) return;
  if (!setup_.byte_mode) handler_common::progress_inc(bar_, 1);
  count_processed();
}

void BatchProgress::record_skipped() {
  ++skipped_;
  if (!setup_.byte_mode) handler_common::progress_inc(bar_, 1);
  count_processed();
}

void BatchProgress::add_bytes(std::uint64_t bytes) {
  if (setup_.byte_mode) {
    handler_common::progress_inc(bar_, bytes);
  } else {
    handler_common::progress_add_bytes(bar_, bytes);
  }
}

nlohmann::json BatchProgress::finish_output_value() {
  // An interrupted batch leaves its bar where the work stopped.
  finish_transfer_progress(bar_, !platform::shutdown_requested());
  const auto optional_path = [](const std::optional<std::string>& path) {
    return path ? nlohmann::json(*path) : nlohmann::json(nullptr);
  };
  return {{"destination", setup_.destination},
          {"failed", failed_},
          {"manifest_path", optional_path(setup_.manifest_path)},
          {"report_path", optional_path(setup_.report_path)},
          {"skipped", skipped_},
          {"source", setup_.source},
          {"succeeded", succeeded_},
          {"total_bytes", bytes_},
          {"total_bytes_human",
           handler_common::human_size(bytes_, handler_common::SizeUnitCeiling::YiB)}};
}

ScanSpinner::ScanSpinner(const agent::RunContext& run, bool show, std::string label, std::string_view path,
                         handler_common::ProgressTarget target)
    : name_(path_file_name(path)) {
  spinner_ = handler_common::start_progress(
      show, options_of("{prefix} {spinner} scanning {msg} ({elapsed})", current_display_command(run, label), name_, 0,
                       true),
      std::move(target));
}

std::string ScanSpinner::progress_line() const {
  return name_ + " | prefixes: " + std::to_string(prefixes_scanned_) + " scanned/" +
         std::to_string(prefixes_found_) + " found, objects: " + std::to_string(objects_listed_);
}


void ScanSpinner::record_prefix_listing(std::uint64_t objects, std::uint64_t prefixes) {
  ++prefixes_scanned_;
  prefixes_found_ += prefixes;
  objects_listed_ += objects;
  handler_common::progress_set_message(spinner_, progress_line());
}

void ScanSpinner::finish(std::uint64_t count, std::string_view noun) {
  auto spinner = std::move(spinner_);
  handler_common::progress_finish_with_message(
      spinner, std::to_string(count) + " " + std::string(noun) + " discovered (" +
                   std::to_string(prefixes_scanned_) + " prefixes scanned, " +
                   std::to_string(objects_listed_) + " objects listed)");
}

void ScanSpinner::clear() {
  auto spinner = std::move(spinner_);
  handler_common::progress_finish_and_clear(spinner);
}

}  // namespace zib::jovzib::handler
