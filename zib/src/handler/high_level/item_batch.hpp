#pragma once

// What the per-object batches of rm and restore share: a bounded set of
// requests in flight whose results come back in completion order to the
// thread that owns the batch, the recording of each item's outcome (report
// row, counters, progress, a "warn: " line for a failure), the count bars,
// and the summary envelope.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "handler_common/completion_set.hpp"
#include "handler_common/progress.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

using handler_common::CompletionSet;

// What every batch of rm and restore resolves before its first request.
struct BatchSettings {
  std::string target{};  // the target as given, shown as `path`
  std::string bucket{};
  std::optional<std::string> prefix{};  // "dir/" form; none for the whole bucket
  std::optional<std::string> report_path{};
  std::optional<std::string> manifest_path{};  // none with --no-manifest
  bool progress = false;
  bool list_echo = false;
  std::uint64_t batch_concurrency = 1;
  std::uint64_t list_concurrency = 1;
};

// The prefix a batch over the target's `key` lists: the key read as a folder
// ("de" as "de/"); none for the whole bucket (no key, or "/" alone).
std::optional<std::string> batch_listing_prefix(const std::optional<std::string>& key);

// Report path, manifest path, progress and echo flags, the two concurrency
// limits (each at least 1), then the bucket and the prefix of the target (a
// key of "/" alone names the whole bucket); the first failure is returned.
HandlerResult<BatchSettings> resolve_batch_settings(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                    const cli::BatchFields& options, std::string_view label,
                                                    std::string target);

// A single-object run refuses the options that only a batch takes.
HandlerResult<void> reject_batch_fields(std::string_view label, const cli::BatchFields& options);

// One finished item: its display path and whether its request succeeded.
struct ItemOutcome {
  std::string source;
  HandlerResult<void> result;
};

using ItemSet = CompletionSet<ItemOutcome>;

// Advances the bar, counts the outcome and streams its report row; a
// failure also prints "warn: {operation} failed for {source}: {error}".
// Fails only when the report could not take the row.
HandlerResult<void> record_batch_item(BatchReport& report, const handler_common::ProgressHandle& bar,
                                      std::string_view operation, ItemOutcome outcome);
HandlerResult<void> skip_batch_item(BatchReport& report, const handler_common::ProgressHandle& bar,
                                    std::string_view operation, std::string source);

// Before starting more work: waits for and records finished items until a
// slot is free.
HandlerResult<void> wait_for_slot(ItemSet& items, BatchReport& report, const handler_common::ProgressHandle& bar,
                                  std::string_view operation);
// Waits for and records every item still in flight.
HandlerResult<void> drain_items(ItemSet& items, BatchReport& report, const handler_common::ProgressHandle& bar,
                                std::string_view operation);

// A count bar with the "=>-" characters that redraws every 200 ms; none
// unless shown and there is at least one item. The template opens with the
// command as the running set names it (set_command).
handler_common::ProgressHandle start_count_bar(bool show, std::string template_text, std::uint64_t length, bool no_color);

// {path, status ("succeeded" or "partial_failure"), summary (planned and
// the report's counts), report_path, manifest_path}.
nlohmann::json batch_summary_data(std::string_view path, std::uint64_t planned, const BatchReport& report,
                                  const std::optional<std::string>& report_path,
                                  const std::optional<std::string>& manifest_path);

// Prints the summary under the label; 1 when an item failed, else 0.
HandlerResult<int> print_batch_summary(const agent::GlobalArgs& args, std::string_view label, nlohmann::json data,
                                       const BatchReport& report);

// "zib://{bucket}/{key}".
std::string object_display_path(std::string_view bucket, std::string_view key);

}  // namespace zib::jovzib::handler
