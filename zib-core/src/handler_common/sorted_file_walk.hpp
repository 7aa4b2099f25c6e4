#pragma once

// The walk of platform/fs/local_tree.hpp handed over as it goes: each
// regular file and each symbolic link below the root is given to the
// caller in the order walk_local_tree sorts them (component by component,
// each component by its bytes), while only the folders on the way down
// are held. A batch plan of a million files thus never holds a million
// paths. Links are never followed; devices, FIFOs and sockets are handed
// out as links are (entries passed over); a folder that cannot be read
// ends the walk with "read directory {path}: {reason}".

#include <filesystem>
#include <functional>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::handler_common {

enum class WalkedEntry { File, Link };

// `on_entry` returns false to end the walk early (it then returns success).
platform::Expected<void, platform::IoError> walk_sorted_files(
    const std::filesystem::path& root,
    const std::function<bool(const std::filesystem::path& path, WalkedEntry kind)>& on_entry);

}  // namespace zib::handler_common
