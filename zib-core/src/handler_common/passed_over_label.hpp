#pragma once

// The operation that the batch reports and planned manifests of both
// command sets give an entry of a local source that the walk passed over
// (a skipped row): what the entry is, so that a reader can tell a link
// from a FIFO, a socket or a device.

#include <string_view>

#include "platform/fs/local_tree.hpp"

namespace zib::handler_common {

// "symlink", "fifo", "socket" or "device"; "file" and "folder" for the
// kinds a walk never passes over.
std::string_view passed_over_label(platform::LocalEntryKind kind);

}  // namespace zib::handler_common
