#pragma once

// The bottom-up delete plan of `rm --recursive`: which listed entries are
// deleted as files or folders, in what order, which survive --include and
// --exclude, and their manifest rows.

#include <string>
#include <string_view>
#include <vector>

#include "kelmor/src/cli/rm_del_options.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "kelmor/src/handler/targets/targets.hpp"

namespace zib::kelmor::handler {

struct PlannedDelete {
  enum class Kind { File, Folder };
  Kind kind = Kind::File;
  std::string path;  // folders without a trailing "/"

  bool operator==(const PlannedDelete&) const = default;
};

// A folder passes when its path with or without the trailing "/" does.
bool filter_matches_entry(const PlannedDelete& entry, const Pattern& include,
                          const Pattern& exclude);

void add_unique_folder(std::vector<PlannedDelete>& plan, std::string_view folder);
// Deepest first; at one depth longer paths and files first.
void sort_dedup_paths(std::vector<PlannedDelete>& plan);
void retain_matching_items(std::vector<PlannedDelete>& plan, const Pattern& include,
                           const Pattern& exclude);
std::vector<ManifestItem> delete_manifest_items(const std::vector<PlannedDelete>& plan,
                                                std::string_view instance, std::string_view space);

bool is_directory_target(const cli::RmArgs& args, const KelmorUri& target);

}  // namespace zib::kelmor::handler
