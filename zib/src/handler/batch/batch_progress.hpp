#pragma once

// The progress displays of the high-level commands on standard error: the
// byte bar of one transfer, the bar and tally of a batch, the scanning
// spinner of planning, the traversal and standard-input spinners, and each
// item's share of a batch bar.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "handler_common/progress.hpp"
#include "handler_common/transfer_settings.hpp"
#include "agent/command_set_kind.hpp"
#include "agent/run_context.hpp"

namespace zib::jovzib::handler {

handler_common::ProgressHandle new_transfer_progress_bar(const agent::RunContext& run, bool show, std::string label,
                                                         std::uint64_t total_bytes,
                                                         handler_common::ProgressTarget target);
// Finished (complete) on success, abandoned otherwise.
void finish_transfer_progress(const handler_common::ProgressHandle& bar, bool success);
// "{prefix} {spinner} {pos} item(s) processed ({elapsed})"; none when off.
handler_common::ProgressHandle new_items_spinner(const agent::RunContext& run, bool enabled, std::string prefix,
                                                 handler_common::ProgressTarget target);
// Finished with "{count} item(s) processed"; nothing without a spinner.
void finish_items_spinner(const handler_common::ProgressHandle& spinner, std::uint64_t count);
// "{prefix} {spinner} traversing {msg}" of du and find: the label (as the
// run's set shows it) and the last name of the target; none when off.
handler_common::ProgressHandle new_traversal_spinner(const agent::RunContext& run, bool show, std::string label,
                                                     std::string_view target, handler_common::ProgressTarget progress_target);
// Finished with "{count} item(s) traversed"; nothing without a spinner.
void finish_traversal_spinner(const handler_common::ProgressHandle& spinner, std::uint64_t count);
handler_common::ProgressHandle new_stdin_upload_spinner(const agent::RunContext& run, bool show, std::string label,
                                                        handler_common::ProgressTarget target);

// The item's share of the batch bar: its bytes (at least 1), or its parts
// when the unit is part.
std::uint64_t progress_length_for_size(std::uint64_t size,
                                       const handler_common::TransferSettings& settings,
                                       bool checkpointed_multipart);

struct BatchProgressSetup {
  std::string command;
  // The bar shows the command as this set names it.
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;
  std::string source;
  std::string destination;
  std::optional<std::string> report_path;
  std::optional<std::string> manifest_path;
  std::uint64_t items = 0;
  std::uint64_t total_parts = 0;
  std::uint64_t total_bytes = 0;
  bool byte_mode = false;
  bool show = false;
};

class BatchProgress {
 public:
  BatchProgress(BatchProgressSetup setup, handler_common::ProgressTarget target);

  void record_succeeded(std::uint64_t bytes);
  void record_failed();
  void record_skipped();
  // The bytes of a settled item: what a byte bar counts, and what a bar
  // of items or parts fills and estimates by.
  void add_bytes(std::uint64_t bytes);
  // Finishes the bar and gives the batch output object.
  nlohmann::json finish_output_value();

  std::uint64_t succeeded() const { return succeeded_; }
  std::uint64_t failed() const { return failed_; }
  std::uint64_t skipped() const { return skipped_; }
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t processed() const { return processed_; }
  bool byte_mode() const { return setup_.byte_mode; }
  const std::string& command() const { return setup_.command; }
  const handler_common::ProgressHandle& bar() const { return bar_; }

 private:
  void count_processed();

  BatchProgressSetup setup_;
  handler_common::ProgressHandle bar_;
  std::uint64_t succeeded_ = 0;
  std::uint64_t failed_ = 0;
  std::uint64_t skipped_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t processed_ = 0;
};

class ScanSpinner {
 public:
  ScanSpinner(const agent::RunContext& run, bool show, std::string label, std::string_view path,
              handler_common::ProgressTarget target);

  void record_prefix_listing(std::uint64_t objects, std::uint64_t prefixes);
  void finish(std::uint64_t count, std::string_view noun);
  void clear();
  // "{name} | prefixes: {} scanned/{} found, objects: {}".
  std::string progress_line() const;

 private:
  std::string name_;
  handler_common::ProgressHandle spinner_;
  std::uint64_t prefixes_scanned_ = 0;
  std::uint64_t prefixes_found_ = 0;
  std::uint64_t objects_listed_ = 0;
};

}  // namespace zib::jovzib::handler
