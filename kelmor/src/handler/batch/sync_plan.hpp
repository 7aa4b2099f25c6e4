#pragma once

// The path sets `sync --delete` compares: the files and folders of the
// source (a local tree or a drive listing), and the destination folders
// the source no longer has.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/listing/listed_entries.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct SourcePathSets {
  std::set<std::string> files;
  std::set<std::string> folders;
};

platform::Expected<SourcePathSets, agent::CliError> plan_sync_uploads(
    const std::filesystem::path& root, const std::optional<std::string>& root_name,
    const Pattern& include, const Pattern& exclude);
SourcePathSets plan_sync_from_listing(const std::vector<ListedFile>& files,
                                      const std::vector<FolderEntry>& folders,
                                      std::string_view source_prefix,
                                      const std::optional<std::string>& root_name,
                                      const Pattern& include, const Pattern& exclude);
void plan_sync_deletions(const std::vector<FolderEntry>& destination_folders,
                         std::string_view instance, std::string_view space,
                         std::string_view destination_prefix, const SourcePathSets& source,
                         const Pattern& include, const Pattern& exclude,
                         std::vector<ManifestItem>& out);

}  // namespace zib::kelmor::handler
