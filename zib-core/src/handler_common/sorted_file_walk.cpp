/*
 * Walks a folder tree depth first with a stack of its own instead of recursion. read_level loads
 * and orders one folder, and walk_sorted_files takes entries from the topmost level, pushing a new
 * level for each subfolder and passing everything else to the callback. A folder is read only when
 * the walk reaches it, so a read error can come after many entries were already handed over.
 */
#include "handler_common/sorted_file_walk.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fs/local_tree.hpp"

namespace zib::handler_common {

namespace {

namespace fs = std::filesystem;
using platform::IoError;
using platform::Unexpected;

using platform::LocalEntry;
using platform::LocalEntryKind;

// One folder on the way down: its entries sorted by name, and the next one.
struct Level {
  std::vector<LocalEntry> entries;
  // Index of the first entry not yet taken; equal to the entry count once the folder is done.
  std::size_t next = 0;
};

platform::Expected<Level, IoError> read_level(const fs::path& folder, FolderOrder order) {
  auto entries = platform::read_local_folder(folder);
  if (!entries) return Unexpected(std::move(entries).error());
  Level level{std::move(*entries)};
  // Entries of one folder differ in their last component only.
  std::sort(level.entries.begin(), level.entries.end(), [](const LocalEntry& a, const LocalEntry& b) {
    return a.path.filename().native() < b.path.filename().native();
  });
  if (order == FolderOrder::FilesFirst) {
    // The stable form keeps the name order just made within both groups; a plain partition could
    // shuffle it.
    std::stable_partition(level.entries.begin(), level.entries.end(),
                          [](const LocalEntry& entry) { return entry.kind != LocalEntryKind::Folder; });
  }
  return level;
}

}  // namespace

platform::Expected<void, IoError> walk_sorted_files(
    const fs::path& root, const std::function<bool(const fs::path& path, LocalEntryKind kind)>& on_entry,
    FolderOrder order) {
  auto top = read_level(root, order);
  if (!top) return Unexpected(std::move(top).error());
  std::vector<Level> levels;
  levels.push_back(std::move(*top));
  while (!levels.empty()) {
    Level& level = levels.back();
    // The folder above carries on at its own next, which moved past this subfolder before it was
    // entered. An empty folder ends here at once.
    if (level.next == level.entries.size()) {
      levels.pop_back();
      continue;
    }
    // Moved out into a local, so the entry stays usable whatever happens to the stack.
    LocalEntry entry = std::move(level.entries[level.next++]);
    if (entry.kind == LocalEntryKind::Folder) {
      auto below = read_level(entry.path, order);
      if (!below) return Unexpected(std::move(below).error());
      levels.push_back(std::move(*below));  // `level` is not used past this point
      continue;
    }
    if (!on_entry(entry.path, entry.kind)) return {};
  }
  return {};
}

}  // namespace zib::handler_common
