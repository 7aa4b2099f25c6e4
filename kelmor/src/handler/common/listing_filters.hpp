#pragma once

// Path tests and plan builders over listed drive entries: the "*" pattern
// of --include, --exclude and --name, the find filters --size and
// --mtime, folder markers and page folding, the bottom-up delete plan of
// `rm --recursive`, the path sets of `sync --delete`, manifest items of
// listed entries, and the overwrite test of downloads. The drive's file
// record is seen through ListedFile, which its callers fill.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agent/error.hpp"
#include "handler_common/transfer_settings.hpp"
#include "kelmor/src/cli/rm_del_options.hpp"
#include "kelmor/src/handler/common/batch_report.hpp"
#include "kelmor/src/handler/common/targets.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The fields of a listed drive file that the common layer reads.
struct ListedFile {
  std::string file_path;
  std::string file_type;
  std::int64_t size = 0;
  std::string etag;
  std::uint64_t crc64 = 0;        // 0: absent
  std::int64_t updated_at = 0;    // ms since the epoch; 0 or less: missing
  std::string storage_class;

  bool operator==(const ListedFile&) const = default;
};

struct FolderEntry {
  std::string path;
  std::int64_t updated_at = 0;

  bool operator==(const FolderEntry&) const = default;
};

struct PlannedDelete {
  enum class Kind { File, Folder };
  Kind kind = Kind::File;
  std::string path;  // folders without a trailing "/"

  bool operator==(const PlannedDelete&) const = default;
};

struct SourcePathSets {
  std::set<std::string> files;
  std::set<std::string> folders;
};

struct SizeFilter {
  enum class Comparison { AtLeast, AtMost, Exactly };
  Comparison comparison = Comparison::Exactly;
  std::uint64_t bytes = 0;
};

struct MtimeFilter {
  enum class Comparison { Older, Newer, Window };
  Comparison comparison = Comparison::Window;
  std::uint64_t age_ms = 0;
  std::uint64_t unit_ms = 0;
};

using Pattern = std::optional<std::string>;

bool wildcard_match(std::string_view pattern, std::string_view subject);
bool passes_include_exclude(std::string_view subject, const Pattern& include,
                            const Pattern& exclude);
bool filter_matches_entry(const PlannedDelete& entry, const Pattern& include,
                          const Pattern& exclude);

platform::Expected<SizeFilter, agent::CliError> parse_size_filter(std::string_view text);
platform::Expected<MtimeFilter, agent::CliError> parse_mtime_filter(std::string_view text);
bool find_entry_matches(const ListedFile& entry, const Pattern& name,
                        const std::optional<SizeFilter>& size,
                        const std::optional<MtimeFilter>& mtime, std::int64_t now_ms);

bool is_folder_entry(const ListedFile& entry);
std::optional<FolderEntry> folder_marker_entry(const ListedFile& entry);

struct FoldedPage {
  std::vector<ListedFile> files;
  std::vector<FolderEntry> folders;
};
// ls: page folders plus new folder markers; the marker of the listed
// folder itself and repeated folders dropped.
FoldedPage group_common_prefixes(std::vector<ListedFile> entries, std::vector<FolderEntry> folders,
                                 const std::optional<std::string>& prefix);

struct RemotePageSplit {
  std::vector<ListedFile> files;
  std::vector<std::string> prefixes;  // each ending with one "/"
};
// du: the page's files and the folder prefixes to visit next.
RemotePageSplit plan_remote_folders(std::vector<ListedFile> entries,
                                    const std::vector<FolderEntry>& folders,
                                    std::string_view prefix);

PlannedDelete classify_delete_entry(const ListedFile& entry);
void add_unique_folder(std::vector<PlannedDelete>& plan, std::string_view folder);
void sort_dedup_paths(std::vector<PlannedDelete>& plan);
void retain_matching_items(std::vector<PlannedDelete>& plan, const Pattern& include,
                           const Pattern& exclude);
std::vector<ManifestItem> delete_manifest_items(const std::vector<PlannedDelete>& plan,
                                                std::string_view instance, std::string_view space);

bool is_directory_target(const cli::RmArgs& args, const KelmorUri& target);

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

ManifestItem new_listing_entry(std::string operation, std::string source,
                               std::optional<std::string> destination, const ListedFile& entry);

// Whether a download may skip the existing local file.
platform::Expected<bool, agent::CliError> local_file_is_current(
    const std::filesystem::path& local, std::optional<std::int64_t> remote_updated_at,
    handler_common::OverwriteStrategy strategy);

}  // namespace zib::kelmor::handler
