#pragma once

// Local file work of the high-level commands: CRC-64 of a file, the
// partial file of a download and its final move, tree walks, the local copy
// of cp/mv, pruning emptied folders after mv, and the verbose part log.
// No walk follows a symbolic link: a link is an entry of its own, never
// copied or uploaded through, and removing it never touches its target.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/download_temp_file.hpp"
#include "handler_common/transfer_settings.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/folder_handle.hpp"
#include "platform/fs/local_tree.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler {

template <typename T>
using LocalResult = platform::Expected<T, agent::CliError>;

// The partial file of a one-request download:
// "{name}.zib-partial-{pid}-{16 hex digits}" beside the destination
// ("download" when the destination has no usable file name).
inline constexpr handler_common::TempFileNaming kPartialNaming{"", ".zib-partial-"};
// Every regular file below `root` and, apart, the entries passed over
// there (symbolic links, devices, FIFOs, sockets, each with its kind);
// both sorted component by component. Links are never entered.
LocalResult<platform::LocalTree> walk_local_files(const std::filesystem::path& root);
// Removes emptied folders below and at `root`, deepest first, each by name
// in its parent held open (platform/fs/empty_folders.hpp): never enters a
// linked folder, even one swapped in meanwhile, and never removes a file
// or link.
LocalResult<void> prune_empty_local_dirs(const std::filesystem::path& root);
// Removes a file or link (never what a link points to); a missing path is
// fine.
LocalResult<void> remove_file_if_exists(const std::filesystem::path& path);
std::chrono::system_clock::time_point file_time_to_utc(std::filesystem::file_time_type time);
// "progress operation={} target={} status=done" on standard error when on.
void verbose_log(bool enabled, std::string_view operation, std::string_view target);

// Creates the missing folders above `path`. With `within` (the destination
// folder of a batch), each is opened below it without following a link, so
// a link planted in the destination cannot carry the write out of it, and
// the folder holding `path` comes back open: the file is to be made
// relative to it, never through its path again. Without `within`, no
// folder comes back.
LocalResult<platform::FolderHandle> create_parent_folders(const std::filesystem::path& path,
                                                          const std::optional<std::filesystem::path>& within);

struct LocalCopyOptions {
  handler_common::OverwriteStrategy overwrite = handler_common::OverwriteStrategy::Force;
  std::optional<std::string> report_path;
  bool failures_only = false;
  bool no_output = false;
  std::optional<std::filesystem::path> within;  // as create_parent_folders
  // A move's source folder: the source is read through its folders below
  // it, held open without following a link, and the outcome names the file
  // read (sent_file), so that the move removes it only while its name
  // still leads there.
  std::optional<std::filesystem::path> read_beneath;
};

// The local-copy of cp and mv: the overwrite strategy, the copy, the
// envelope of "jov-zib cp local" (printed unless no_output) and one report
// row.
LocalResult<TransferOutcome> copy_local_file(const agent::GlobalArgs& args,
                                             const std::filesystem::path& source,
                                             const std::filesystem::path& destination,
                                             const LocalCopyOptions& options,
                                             const OutputTarget& target);

}  // namespace zib::jovzib::handler
