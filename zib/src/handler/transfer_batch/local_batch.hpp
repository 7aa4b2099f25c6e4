#pragma once

// cp, mv and sync between two local folders: the same planned-transfer
// manifest, batch report, summary envelope and exit code as the remote
// batches, without any request. Items run one after another.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

// The command label of every mv envelope, report and prompt.
inline constexpr RegistryCommandLabel kMvLabel{"mv"};

// Where a local batch prints and asks.
struct LocalBatchIo {
  OutputTarget output;
  // None: the process's standard input and the run's error stream.
  std::optional<handler_common::ConfirmConsole> console;
};

// The summary envelope of a batch cp or mv: counts, paths and
// "succeeded" or "partial_failure".
OutputStatus output_batch_summary(const agent::GlobalArgs& args, std::string_view label,
                                  std::string_view source, std::string_view destination,
                                  const std::optional<std::string>& report_path,
                                  const std::optional<std::string>& manifest_path,
                                  const BatchReport& report,
                                  const OutputTarget& target);

// The counts a summary shows when they are not the report's steps (a move
// counts moved items, each a copy and a delete in the report).
struct BatchCounts {
  std::uint64_t succeeded = 0;
  std::uint64_t failed = 0;
  std::uint64_t skipped = 0;
};
OutputStatus output_batch_summary(const agent::GlobalArgs& args, std::string_view label,
                                  std::string_view source, std::string_view destination,
                                  const std::optional<std::string>& report_path,
                                  const std::optional<std::string>& manifest_path,
                                  const BatchCounts& counts,
                                  const OutputTarget& target);

// Exit code 0 without failed items, 1 with any; a CliError when the batch
// cannot run or cannot report.
PlanResult<int> run_local_copy_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::CpArgs& options,
                                     const std::optional<std::string>& report_path,
                                     const std::optional<std::string>& manifest_path,
                                     LocalBatchIo io);
PlanResult<int> run_local_move_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::MvArgs& options,
                                     const std::optional<std::string>& report_path,
                                     const std::optional<std::string>& manifest_path,
                                     LocalBatchIo io);
// Copies what differs in length (or, with --exact-timestamps, in
// modification time) and with --delete removes destination files the
// source lacks, never outside the destination and never through a link.
PlanResult<int> run_local_sync_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::SyncArgs& options,
                                     const std::optional<std::string>& report_path,
                                     const std::optional<std::string>& manifest_path,
                                     LocalBatchIo io);
// The same after resolving its report path and manifest path from the
// options and the profile.
PlanResult<int> run_local_sync_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::SyncArgs& options, LocalBatchIo io);

}  // namespace zib::jovzib::handler
