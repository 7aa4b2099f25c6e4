#include "kelmor/src/handler/high_level/transfer_reports.hpp"

#include "kelmor/src/handler/listing/listed_entries.hpp"
#include "kelmor/src/handler/batch/manifest_rows.hpp"

namespace zib::kelmor::handler {
namespace {

std::string file_uri(const std::string& instance, const std::string& space, const std::string& path) {
  return "kelmor://" + instance + "/" + space + "/" + path;
}

std::vector<ManifestItem> manifest_of(const char* operation, const std::vector<domain::FileInfo>& files,
                                      const std::string& instance, const std::string& space) {
  std::vector<ManifestItem> items;
  items.reserve(files.size());
  for (const auto& file : files) {
    items.push_back(file_manifest_item(operation, file_uri(instance, space, file.file_path), std::nullopt, file));
  }
  return items;
}

}  // namespace

HighLevelResult<void> write_single_transfer_report(const std::string& source,
                                                   const std::optional<std::string>& destination,
                                                   const std::optional<std::string>& error, const std::string& command,
                                                   const std::string& operation, const std::string& status,
                                                   const std::optional<ReportFilePath>& report_path,
                                                   bool failures_only) {
  if (!report_path) return {};
  if (failures_only && status != "failed") return {};
  // A report of one transfer tells no failure of its own: the command does.
  BatchReport report = new_batch_report(command, nullptr);
  if (status == "skipped") {
    record_batch_skip(report, source, destination, operation);
  } else if (status == "succeeded") {
    record_batch_success(report, source, destination, operation);
  } else {
    record_batch_failure_text(report, source, destination, operation, error);
  }
  return write_batch_report(report_path, report, failures_only);
}

ManifestItem file_manifest_item(std::string operation, std::string source, std::optional<std::string> destination,
                                const domain::FileInfo& file) {
  ListedFile listed;
  listed.file_path = file.file_path;
  listed.size = file.size;
  listed.etag = file.etag;
  listed.crc64 = file.hash_crc64_ecma;
  return new_listing_entry(std::move(operation), std::move(source), std::move(destination), listed);
}

std::vector<ManifestItem> file_listing_manifest_items(const std::vector<domain::FileInfo>& files,
                                                      const std::string& instance, const std::string& space) {
  return manifest_of("list", files, instance, space);
}

void folder_listing_manifest_items(std::vector<ManifestItem>& out, const std::vector<domain::FolderInfo>& folders,
                                   const std::string& instance, const std::string& space) {
  for (const auto& folder : folders) {
    out.push_back(ManifestItem{"list", file_uri(instance, space, folder.folder), std::nullopt, 0, std::nullopt,
                               std::nullopt});
  }
}

std::vector<ManifestItem> find_manifest_items(const std::vector<domain::FileInfo>& files,
                                              const std::string& instance, const std::string& space) {
  return manifest_of("find", files, instance, space);
}

}  // namespace zib::kelmor::handler
