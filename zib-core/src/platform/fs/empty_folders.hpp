#pragma once

// The removal of the folders a move left empty in its source tree. Each
// folder is opened relative to the one above it without following a link
// and removed by name in that open folder, never through its path again:
// a folder of the tree swapped for a link to a folder elsewhere, even
// while the removal runs, never leads it out of the tree. Only the root
// itself is opened as named.

#include <filesystem>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Removes every empty folder below `root`, deepest first (so emptied
// subtrees go whole), then the root itself when it ends up empty and still
// is a real folder under its name. Files, links, devices, FIFOs and
// sockets are never removed, and a folder holding any of them stays. A
// missing root, or one that is not a folder, is no error. A folder that
// fills, goes or turns into something else meanwhile is left alone.
// Errors: "read directory {path}: {reason}", "open folder {path}:
// {reason}", "remove {path}: {reason}".
Expected<void, IoError> remove_empty_folders(const std::filesystem::path& root);

}  // namespace zib::platform
