#pragma once

// The walk of platform/fs/local_tree.hpp handed over as it goes: each
// regular file and each entry passed over (a symbolic link, device, FIFO
// or socket) below the root is given to the caller with its kind, in the
// order walk_local_tree sorts them (component by component, each
// component by its bytes), while only the folders on the way down are
// held. A batch plan of a million files thus never holds a million paths.
// Links are never followed; a folder that cannot be read ends the walk
// with "read directory {path}: {reason}".

#include <filesystem>
#include <functional>

#include "platform/base/expected.hpp"
#include "platform/fs/local_tree.hpp"
#include "platform/io/io_error.hpp"

namespace zib::handler_common {

// How the entries of one folder follow each other. By path: one run by
// name, a subfolder walked where its name falls (a/2, a/c/3, a/z, b/1, m).
// Files first: the folder's files and other entries by name, then its
// subfolders by name, each walked completely before the next
// (m, a/2, a/z, a/c/3, b/1 for the same tree).
enum class FolderOrder { ByPath, FilesFirst };

// `on_entry` is never given a folder (LocalEntryKind::Folder); it returns
// false to end the walk early (the walk then returns success).
platform::Expected<void, platform::IoError> walk_sorted_files(
    const std::filesystem::path& root,
    const std::function<bool(const std::filesystem::path& path, platform::LocalEntryKind kind)>& on_entry,
    FolderOrder order = FolderOrder::ByPath);

}  // namespace zib::handler_common
