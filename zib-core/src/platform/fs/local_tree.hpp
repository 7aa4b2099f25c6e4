#pragma once

// The walk of a local folder tree that uploads, copies and moves of both
// command sets plan from. It never leaves the tree: a symbolic link, to a
// file or a folder, broken or not, is neither followed nor listed as a
// file; it is handed back on its own, so that a command can say which
// entries it passed over, and nothing removes a file through it. Devices,
// FIFOs and sockets are handed back the same way, each with its kind. Only
// the root itself is opened as named.

#include <filesystem>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// What an entry is by itself: Link is a symbolic link, whatever it points
// at; Device a character or block device.
enum class LocalEntryKind { File, Link, Folder, Fifo, Socket, Device };

// Whether a walk passes the entry over: anything but a regular file or a
// folder holds no content to send and is never entered.
constexpr bool is_passed_over(LocalEntryKind kind) {
  return kind != LocalEntryKind::File && kind != LocalEntryKind::Folder;
}

struct LocalEntry {
  std::filesystem::path path;
  LocalEntryKind kind;
  bool operator==(const LocalEntry&) const = default;
};

// The entries of one folder, in the order the system gives them, each
// judged by itself (a link is a link, whatever it points at). A folder that
// cannot be read fails with "read directory {path}: {reason}".
Expected<std::vector<LocalEntry>, IoError> read_local_folder(const std::filesystem::path& folder);

struct LocalTree {
  // Regular files below the root, at any depth.
  std::vector<std::filesystem::path> files;
  // The entries passed over below the root, each with its kind: symbolic
  // links (never entered), devices, FIFOs and sockets.
  std::vector<LocalEntry> links;
  // Real folders below the root (the root itself left out).
  std::vector<std::filesystem::path> folders;
};

// The lists sorted component by component, each component by its bytes.
// A folder that cannot be read ends the walk with "read directory {path}:
// {reason}".
Expected<LocalTree, IoError> walk_local_tree(const std::filesystem::path& root);

}  // namespace zib::platform
