#pragma once
// The CSV outputs of transfers that the common report writers do not
// cover: the one-row report of a single-file transfer, and the manifest
// items of listed, matched and transferred drive files.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// Nothing without a path, or with `failures_only` and a status other than
// "failed"; a status other than "skipped" and "succeeded" is written as
// "failed" with `error`.
HighLevelResult<void> write_single_transfer_report(const std::string& source,
                                                   const std::optional<std::string>& destination,
                                                   const std::optional<std::string>& error, const std::string& command,
                                                   const std::string& operation, const std::string& status,
                                                   const std::optional<ReportFilePath>& report_path,
                                                   bool failures_only);

// One manifest item of a drive file: size (0 when negative), entity tag
// when not empty, CRC-64 when not 0.
ManifestItem file_manifest_item(std::string operation, std::string source, std::optional<std::string> destination,
                                const domain::FileInfo& file);

std::vector<ManifestItem> file_listing_manifest_items(const std::vector<domain::FileInfo>& files,
                                                      const std::string& instance, const std::string& space);
void folder_listing_manifest_items(std::vector<ManifestItem>& out, const std::vector<domain::FolderInfo>& folders,
                                   const std::string& instance, const std::string& space);
std::vector<ManifestItem> find_manifest_items(const std::vector<domain::FileInfo>& files,
                                              const std::string& instance, const std::string& space);

}  // namespace zib::kelmor::handler
