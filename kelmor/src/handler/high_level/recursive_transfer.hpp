#pragma once
// Folder transfers between the local disk and the drive: the recursive
// listing of a drive folder, and the recursive upload and download that
// plan every file, skip what is current or already done in an earlier run
// of the same command (same file version), and transfer the rest with a
// bounded number of items in flight. Each item becomes a report row; a
// failed item never stops the others.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "handler_common/progress.hpp"
#include "infra/config/config_records.hpp"
#include "handler_common/transfer_settings.hpp"
#include "kelmor/src/cli/transfer_options.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/high_level/directory_plan.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

struct RemoteTree {
  std::vector<domain::FileInfo> files;  // every depth, by path, each once
  std::vector<std::string> folders;     // without the trailing "/"
};

// Walks `prefix` ("" for the space root, else ending with "/") level by
// level, `list_concurrency` folders at once, following every page.
HighLevelResult<RemoteTree> list_remote_tree(const domain::KelmorClient& client, const std::string& instance,
                                             const std::string& space, const std::string& prefix,
                                             std::uint64_t list_concurrency);

// The folder transfer of a cp, mv or sync command line: its endpoints,
// filters and checkpoint folder, labelled "jov-kelmor {command_word}",
// its bar drawn on standard error when `progress` is set, its failed items
// told on `warnings`.
DirectoryTransfer command_directory_transfer(const cli::TransferOptions& options, std::string_view command_word,
                                             const handler_common::TransferSettings& settings, bool progress,
                                             bool no_color, std::ostream& warnings);

// The batch checkpoint of a folder transfer, none without --checkpoint.
std::optional<std::filesystem::path> directory_batch_checkpoint(const DirectoryTransfer& transfer);
// The items an earlier run of the same folder transfer completed; a batch
// checkpoint that an earlier version left under its legacy name is taken
// up under the current one.
HighLevelResult<std::vector<std::string>> load_directory_batch_checkpoint(const DirectoryTransfer& transfer);

// Whether an existing drive file may stay under the overwrite strategy:
// force never; no-clobber when it exists; newer when its UpdatedAt is at
// least the source's time (asked only then).
HighLevelResult<bool> check_remote_overwrite(const domain::KelmorClient& client, const std::string& instance,
                                             const std::string& space, const std::string& path,
                                             const std::function<HighLevelResult<std::int64_t>()>& source_time_ms,
                                             handler_common::OverwriteStrategy strategy);

HighLevelResult<BatchReport> recursive_upload(const domain::KelmorClient& client, const DirectoryTransfer& transfer);
HighLevelResult<BatchReport> recursive_download(const domain::KelmorClient& client, const DirectoryTransfer& transfer);
// A drive folder copied on the service side, inside one instance.
HighLevelResult<BatchReport> recursive_remote_copy(const domain::KelmorClient& client,
                                                   const DirectoryTransfer& transfer);
// By direction: remote copy, download or upload; two local sides are
// refused. With a batch checkpoint, the items it records as done that the
// destination no longer holds are forgotten first.
HighLevelResult<BatchReport> run_directory_transfer(const domain::KelmorClient& client,
                                                    const DirectoryTransfer& transfer);
// The same transfer for `--no-manifest` (`cp --recursive`, `sync`): the
// report carries no manifest.
HighLevelResult<BatchReport> kelmor_recursive_cp(const domain::KelmorClient& client, const DirectoryTransfer& transfer);

// The two files a folder-tree command (cp, mv, sync, rm) writes: the batch
// report (an explicit path, else a new file in the profile's reports
// folder) and the manifest (none with --no-manifest).
struct BatchOutputFiles {
  std::optional<ReportFilePath> report;
  std::optional<ReportFilePath> manifest;
};

HighLevelResult<BatchOutputFiles> resolve_batch_outputs(const infra::Profile& profile, std::string_view label,
                                                        const std::optional<std::string>& report_path,
                                                        const std::optional<std::string>& manifest_path,
                                                        bool no_manifest);
// The report rows (only failed ones with `failures_only`), then the
// report's manifest entries.
HighLevelResult<void> write_batch_outputs(const BatchOutputFiles& files, const BatchReport& report,
                                          bool failures_only);

// The record keys every folder-tree command shares: "manifest_path",
// "report_path", "status" ("succeeded" or "partial_failure") and "summary".
nlohmann::json batch_record(const BatchOutputFiles& files, const BatchReport& report);

}  // namespace zib::kelmor::handler
