#pragma once
// What every folder transfer of the drive (copy and move, in each
// direction) is made of: its endpoints and options, the plan of a local
// tree (regular files, and the links the batch passes over), and the
// progress bar that shows it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "handler_common/progress.hpp"
#include "handler_common/sent_files.hpp"
#include "handler_common/transfer_settings.hpp"
#include "platform/fs/local_tree.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// A regular file of a local tree, or an entry passed over, and its "/"
// path below the root, led by the parent name when one is given.
struct LocalPlanItem {
  std::filesystem::path path;
  std::string relative;
  platform::LocalEntryKind kind = platform::LocalEntryKind::File;
};

// The regular files below `root` that pass the filters and, apart, the
// entries passed over that pass them (symbolic links, devices, FIFOs and
// sockets): never followed or uploaded, and the batch reports each as a
// skipped row whose operation tells its kind ("symlink", "fifo", "socket",
// "device").
struct LocalPlan {
  std::vector<LocalPlanItem> files;
  std::vector<LocalPlanItem> links;
};
HighLevelResult<LocalPlan> plan_local_files(const std::filesystem::path& root,
                                            const std::optional<std::string>& parent,
                                            const std::optional<std::string>& include,
                                            const std::optional<std::string>& exclude);
void record_skipped_links(BatchReport& report, const std::vector<LocalPlanItem>& links);

// The progress display of a folder transfer: a bar of items (or bytes in
// byte granularity) drawn only when `progress` is set, on standard error
// unless another target is given. `on_bar` sees the bar once it starts.
struct TransferDisplay {
  bool progress = false;
  std::optional<handler_common::ProgressTarget> target;
  std::function<void(const handler_common::ProgressHandle&)> on_bar;
  // A spinner on standard error while the tree is listed and planned.
  bool list_echo = false;
};

// A bar of the display with these options, none when progress is off or
// nothing is `counted`.
handler_common::ProgressHandle start_display_bar(const TransferDisplay& display, bool counted,
                                                 handler_common::ProgressOptions options);

// The transfer bar of a folder transfer ("{command} {direction}"), none
// when progress is off or nothing is to be done.
handler_common::ProgressHandle start_transfer_bar(
    const TransferDisplay& display, std::string_view label, std::uint64_t total,
    handler_common::ProgressGranularity unit = handler_common::ProgressGranularity::Part);

// The bar of a folder download or copy of `files` files of `bytes` bytes,
// none when progress is off or nothing is to be done. In part unit it
// counts the files, and fills and estimates the time left by their bytes
// when those are above 0; in byte unit it counts the bytes.
handler_common::ProgressHandle start_files_bar(const TransferDisplay& display, std::string_view label,
                                               std::uint64_t files, std::uint64_t bytes,
                                               handler_common::ProgressGranularity unit);
// Advances a start_files_bar bar by one settled file of `bytes` bytes.
void advance_files_bar(const handler_common::ProgressHandle& bar, handler_common::ProgressGranularity unit,
                       std::uint64_t bytes);

// Clears a bar from the terminal however the transfer ends.
struct TransferBarHolder {
  handler_common::ProgressHandle bar;
  TransferBarHolder() = default;
  explicit TransferBarHolder(handler_common::ProgressHandle started) : bar(std::move(started)) {}
  TransferBarHolder(const TransferBarHolder&) = delete;
  TransferBarHolder& operator=(const TransferBarHolder&) = delete;
  ~TransferBarHolder();
};

struct DirectoryTransfer {
  std::string source;       // as typed
  std::string destination;  // as typed
  std::optional<std::string> include;
  std::optional<std::string> exclude;
  bool include_parent = false;
  bool checkpoint = false;
  std::optional<std::string> checkpoint_dir;
  std::optional<std::string> bandwidth_limit;
  std::string command = "jov-kelmor cp";  // the report's command label
  std::string command_word = "cp";        // names the batch checkpoint
  handler_common::TransferSettings settings;
  TransferDisplay display;
  // Where an upload notes the file it sent, for a move that removes its
  // sources afterwards; none for a copy.
  handler_common::SentFiles* sent_files = nullptr;
  // Where each failed item is told as it fails (the run's error stream).
  std::ostream* warnings = nullptr;
};

}  // namespace zib::kelmor::handler
