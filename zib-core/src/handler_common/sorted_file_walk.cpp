#include "handler_common/sorted_file_walk.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace zib::handler_common {

namespace {

namespace fs = std::filesystem;
using platform::IoError;
using platform::Unexpected;

enum class Kind { File, Link, Folder };

struct Entry {
  fs::path path;
  Kind kind;
};

// One folder on the way down: its entries sorted by name, and the next one.
struct Level {
  std::vector<Entry> entries;
  std::size_t next = 0;
};

IoError read_failure(const std::error_code& error, const fs::path& path) {
  return platform::io_error_from_errno(error.value(), "read directory " + path.string());
}

platform::Expected<Level, IoError> read_level(const fs::path& folder) {
  Level level;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return Unexpected(read_failure(error, folder));
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    std::error_code kind_error;
    // lstat: the entry itself, whatever a link would point at.
    const fs::file_status status = it->symlink_status(kind_error);
    if (kind_error) return Unexpected(read_failure(kind_error, it->path()));
    if (fs::is_symlink(status)) {
      level.entries.push_back({it->path(), Kind::Link});
    } else if (fs::is_directory(status)) {
      level.entries.push_back({it->path(), Kind::Folder});
    } else if (fs::is_regular_file(status)) {
      level.entries.push_back({it->path(), Kind::File});
    }
  }
  if (error) return Unexpected(read_failure(error, folder));
  // Entries of one folder differ in their last component only.
  std::sort(level.entries.begin(), level.entries.end(), [](const Entry& a, const Entry& b) {
    return a.path.filename().native() < b.path.filename().native();
  });
  return level;
}

}  // namespace

platform::Expected<void, IoError> walk_sorted_files(
    const fs::path& root, const std::function<bool(const fs::path& path, WalkedEntry kind)>& on_entry) {
  auto top = read_level(root);
  if (!top) return Unexpected(std::move(top).error());
  std::vector<Level> levels;
  levels.push_back(std::move(*top));
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.entries.size()) {
      levels.pop_back();
      continue;
    }
    Entry entry = std::move(level.entries[level.next++]);
    if (entry.kind == Kind::Folder) {
      auto below = read_level(entry.path);
      if (!below) return Unexpected(std::move(below).error());
      levels.push_back(std::move(*below));  // `level` is not used past this point
      continue;
    }
    if (!on_entry(entry.path, entry.kind == Kind::File ? WalkedEntry::File : WalkedEntry::Link)) return {};
  }
  return {};
}

}  // namespace zib::handler_common
