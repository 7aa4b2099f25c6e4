/*
 * Shapes the list of deletions for a remove command: it collects folders without repeats, drops
 * entries that the patterns rule out, orders the rest so that contents come before their folder,
 * and turns them into manifest rows. The editing functions work in place on the caller's vector,
 * and the manifest rows keep its order at the time of the call.
 */
#include "kelmor/src/handler/batch/rm_plan.hpp"

#include <algorithm>
#include <utility>

namespace zib::kelmor::handler {

bool filter_matches_entry(const PlannedDelete& entry, const Pattern& include,
                          const Pattern& exclude) {
  if (entry.kind == PlannedDelete::Kind::File) {
    return passes_include_exclude(entry.path, include, exclude);
  }
  // A folder is tried with and without a closing slash, so patterns written either way can match
  // it. Exclude is tested first and wins over include.
  const std::string with_slash = entry.path + "/";
  if (exclude && (wildcard_match(*exclude, entry.path) || wildcard_match(*exclude, with_slash))) {
    return false;
  }
  if (include) return wildcard_match(*include, entry.path) || wildcard_match(*include, with_slash);
  return true;
}

void add_unique_folder(std::vector<PlannedDelete>& plan, std::string_view folder) {
  // Trimming makes "docs/" and "docs" one entry. A folder that trims to nothing is not added, so
  // the top of a space is never planned here.
  std::string path = trim_trailing_slashes(folder);
  if (path.empty()) return;
  for (const PlannedDelete& entry : plan) {
    if (entry.kind == PlannedDelete::Kind::Folder && entry.path == path) return;
  }
  plan.push_back(PlannedDelete{PlannedDelete::Kind::Folder, std::move(path)});
}

void sort_dedup_paths(std::vector<PlannedDelete>& plan) {
  // Deeper paths go first so that a folder is reached after its contents: "a/b/c.txt", then "a/b",
  // then "a". The later comparisons settle ties and bring entries with the same path and kind
  // together.
  std::stable_sort(plan.begin(), plan.end(), [](const PlannedDelete& a, const PlannedDelete& b) {
    const std::size_t da = count_path_segments(a.path);
    const std::size_t db = count_path_segments(b.path);
    if (da != db) return da > db;
    if (a.path.size() != b.path.size()) return a.path.size() > b.path.size();
    if (a.kind != b.kind) return a.kind == PlannedDelete::Kind::File;
    return a.path < b.path;
  });
  // Only neighbours are compared, so this depends on the sort above.
  plan.erase(std::unique(plan.begin(), plan.end()), plan.end());
}

void retain_matching_items(std::vector<PlannedDelete>& plan, const Pattern& include,
                           const Pattern& exclude) {
  std::erase_if(plan, [&](const PlannedDelete& entry) {
    return !filter_matches_entry(entry, include, exclude);
  });
}

std::vector<ManifestItem> delete_manifest_items(const std::vector<PlannedDelete>& plan,
                                                std::string_view instance, std::string_view space) {
  std::vector<ManifestItem> items;
  items.reserve(plan.size());
  for (const PlannedDelete& entry : plan) {
    ManifestItem item;
    item.operation = entry.kind == PlannedDelete::Kind::File ? "delete_file" : "delete_folder";
    item.source = "kelmor://" + std::string(instance) + "/" + std::string(space) + "/" + entry.path;
    items.push_back(std::move(item));
  }
  return items;
}

bool is_directory_target(const cli::RmArgs& args, const KelmorUri& target) {
  // Without the recursive switch, a path such as "docs" is taken as a file and "docs/" as a
  // folder; an empty path stands for the whole space.
  return args.recursive || target.path.empty() || target.path.ends_with('/');
}

}  // namespace zib::kelmor::handler
