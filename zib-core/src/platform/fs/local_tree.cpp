/*
 * Lists a folder tree on disk without following links below its root. walk_local_tree takes
 * folders from a stack of pending paths, has read_local_folder list and classify the entries of
 * each, and puts real folders back on the stack. The first folder or entry that cannot be read
 * ends the walk with an error, so a caller never gets a partial tree.
 */
#include "platform/fs/local_tree.hpp"

#include <algorithm>
#include <string>
#include <system_error>

namespace zib::platform {
namespace {

namespace fs = std::filesystem;

// Differs from comparing whole path strings, where '-' sorts before '/': there "a-b" precedes
// "a/b". Here the first components "a" and "a-b" decide, so "a/b" comes first and a folder's
// content stays together.
bool component_less(const fs::path& a, const fs::path& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const fs::path& x, const fs::path& y) { return x.native() < y.native(); });
}

IoError read_failure(const std::error_code& error, const fs::path& path) {
  return io_error_from_errno(error.value(), "read directory " + path.string());
}

// A type that the library reports as unknown also ends in the default case, so it is passed over
// and not entered.
LocalEntryKind kind_of(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::symlink: return LocalEntryKind::Link;
    case fs::file_type::directory: return LocalEntryKind::Folder;
    case fs::file_type::regular: return LocalEntryKind::File;
    case fs::file_type::fifo: return LocalEntryKind::Fifo;
    case fs::file_type::socket: return LocalEntryKind::Socket;
    default: return LocalEntryKind::Device;  // a character or block device
  }
}

}  // namespace

Expected<std::vector<LocalEntry>, IoError> read_local_folder(const fs::path& folder) {
  std::vector<LocalEntry> entries;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return Unexpected(read_failure(error, folder));
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    std::error_code kind_error;
    // lstat: the entry itself, whatever a link would point at.
    const fs::file_status status = it->symlink_status(kind_error);
    if (kind_error) return Unexpected(read_failure(kind_error, it->path()));
    entries.push_back({it->path(), kind_of(status)});
  }
  // A failed increment turns the iterator into the end iterator, which looks like a normal finish
  // to the loop. Without this check a half-read folder would pass as complete.
  if (error) return Unexpected(read_failure(error, folder));
  return entries;
}

Expected<LocalTree, IoError> walk_local_tree(const fs::path& root) {
  LocalTree tree;
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    // Moved out before pop_back destroys the element; the pushes below could also reallocate the
    // stack under a reference.
    const fs::path folder = std::move(pending.back());
    pending.pop_back();
    auto entries = read_local_folder(folder);
    if (!entries) return Unexpected(std::move(entries).error());
    for (LocalEntry& entry : *entries) {
      if (entry.kind == LocalEntryKind::Folder) {
        // Copied here because the next line moves the path away.
        pending.push_back(entry.path);
        tree.folders.push_back(std::move(entry.path));
      } else if (entry.kind == LocalEntryKind::File) {
        tree.files.push_back(std::move(entry.path));
      } else {
        tree.links.push_back(std::move(entry));
      }
    }
  }
  // The system's listing order and the stack give no useful order, so sorting makes the result
  // repeatable for the same tree.
  std::sort(tree.files.begin(), tree.files.end(), component_less);
  std::sort(tree.links.begin(), tree.links.end(),
            [](const LocalEntry& a, const LocalEntry& b) { return component_less(a.path, b.path); });
  std::sort(tree.folders.begin(), tree.folders.end(), component_less);
  return tree;
}

}  // namespace zib::platform
