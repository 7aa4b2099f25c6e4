/*
 * Builds the folder and file sets that a sync comparison works on, and turns the difference into
 * manifest rows. The source sets come either from a walk of a local tree or from a drive listing;
 * both routes reduce each path to a key without the source root, put it under root_name when one
 * is given, and filter that key. plan_sync_deletions then reduces destination folders the same way
 * and looks them up in the set, so it needs a finished SourcePathSets first.
 */
#include "kelmor/src/handler/batch/sync_plan.hpp"

#include <utility>

#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/targets/targets.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string_view trim_slashes(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

// Inserts every running prefix of the folder's segments (a, a/b, a/b/c).
void add_folder_chain(std::set<std::string>& folders, std::string_view path) {
  for (std::string& prefix : running_path_prefixes(path)) folders.insert(std::move(prefix));
}

// A path with no inner slash has no parent and gives an empty string: "a/b/c/" gives "a/b", while
// "/a/" gives "".
std::string parent_of(std::string_view path) {
  path = trim_slashes(path);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string under_root(const std::optional<std::string>& root_name, std::string_view relative) {
  return root_name ? join_remote_path(*root_name, relative) : std::string(relative);
}

// A folder path relative to a prefix, both without "/" at either end.
std::string folder_relative_to(std::string_view folder, std::string_view prefix) {
  folder = trim_slashes(folder);
  prefix = trim_slashes(prefix);
  if (!prefix.empty() && folder == prefix) return {};
  // The slash test keeps the match on whole segments: with prefix "docs", "docs/a" becomes "a" but
  // "docs2/a" is returned whole.
  if (!prefix.empty() && folder.starts_with(prefix) && folder.size() > prefix.size() &&
      folder[prefix.size()] == '/') {
    return std::string(folder.substr(prefix.size() + 1));
  }
  return std::string(folder);
}

}  // namespace

// Returns the first error met and drops the partial sets, so a caller never compares against half
// a tree.
platform::Expected<SourcePathSets, CliError> plan_sync_uploads(
    const std::filesystem::path& root, const std::optional<std::string>& root_name,
    const Pattern& include, const Pattern& exclude) {
  SourcePathSets sets;
  auto tree = list_local_files(root);  // links are never entered
  if (!tree) return Unexpected(std::move(tree).error());
  // The filters below see the key with root_name already in front, not the bare path under root.
  const auto key_of = [&](const std::filesystem::path& entry) -> platform::Expected<std::string, CliError> {
    const std::filesystem::path relative = entry.lexically_relative(root);
    if (relative.empty() || relative.native().starts_with("..")) {
      return Unexpected(CliError::validation("failed to derive relative path: prefix not found"));
    }
    auto text = normalize_local_path(relative);
    if (!text) return Unexpected(std::move(text).error());
    return under_root(root_name, *text);
  };
  for (const auto& folder : tree->folders) {
    auto path = key_of(folder);
    if (!path) return Unexpected(std::move(path).error());
    // Ancestors are added without being filtered themselves, so a folder that fails the filters
    // still lands in the set when something below it passes.
    if (passes_include_exclude(*path, include, exclude)) add_folder_chain(sets.folders, *path);
  }
  for (const auto& file : tree->files) {
    auto path = key_of(file);
    if (!path) return Unexpected(std::move(path).error());
    if (!passes_include_exclude(*path, include, exclude)) continue;
    sets.files.insert(*path);
    // Recording the parents of each kept file stops plan_sync_deletions from listing a folder that
    // still holds a source file.
    add_folder_chain(sets.folders, parent_of(*path));
  }
  return sets;
}

SourcePathSets plan_sync_from_listing(const std::vector<ListedFile>& files,
                                      const std::vector<FolderEntry>& folders,
                                      std::string_view source_prefix,
                                      const std::optional<std::string>& root_name,
                                      const Pattern& include, const Pattern& exclude) {
  SourcePathSets sets;
  for (const ListedFile& file : files) {
    std::string_view rest = file.file_path;
    if (rest.starts_with(source_prefix)) rest.remove_prefix(source_prefix.size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    const std::string path = under_root(root_name, rest);
    if (!passes_include_exclude(path, include, exclude)) continue;
    sets.files.insert(path);
    add_folder_chain(sets.folders, parent_of(path));
  }
  for (const FolderEntry& folder : folders) {
    const std::string relative = folder_relative_to(folder.path, source_prefix);
    // An empty relative path is the source folder itself. Without root_name it has no key and is
    // skipped below; with one, it stands for the root_name folder.
    const std::string path = relative.empty() && !root_name ? std::string()
                                                            : under_root(root_name, relative);
    if (path.empty() || !passes_include_exclude(path, include, exclude)) continue;
    add_folder_chain(sets.folders, path);
  }
  return sets;
}

// Appends to out without clearing it, in the order of destination_folders. The keys in source must
// be relative to the same place as destination_prefix, or folders that still exist would count as
// extra.
void plan_sync_deletions(const std::vector<FolderEntry>& destination_folders,
                         std::string_view instance, std::string_view space,
                         std::string_view destination_prefix, const SourcePathSets& source,
                         const Pattern& include, const Pattern& exclude,
                         std::vector<ManifestItem>& out) {
  for (const FolderEntry& folder : destination_folders) {
    const std::string relative = folder_relative_to(folder.path, destination_prefix);
    // An empty relative path is the destination folder itself, which must not be reported as
    // extra.
    if (relative.empty() || !passes_include_exclude(relative, include, exclude) ||
        source.folders.contains(relative)) {
      continue;
    }
    ManifestItem item;
    item.operation = "delete-extra-folder";
    // The row carries the folder's full drive path, not the relative key used for the lookup.
    item.source = "kelmor://" + std::string(instance) + "/" + std::string(space) + "/" +
                  trim_trailing_slashes(folder.path);
    out.push_back(std::move(item));
  }
}

}  // namespace zib::kelmor::handler
