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

// `on_entry` is never given a folder (LocalEntryKind::Folder); it returns
// false to end the walk early (the walk then returns success).
platform::Expected<void, platform::IoError> walk_sorted_files(
    const std::filesystem::path& root,
    const std::function<bool(const std::filesystem::path& path, platform::LocalEntryKind kind)>& on_entry);

}  // namespace zib::handler_common
