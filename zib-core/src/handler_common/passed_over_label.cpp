/*
 * Maps the kind of a local entry to the fixed word reports use.
 */
#include "handler_common/passed_over_label.hpp"

namespace zib::handler_common {

std::string_view passed_over_label(platform::LocalEntryKind kind) {
  switch (kind) {
    case platform::LocalEntryKind::Link: return "symlink";
    case platform::LocalEntryKind::Fifo: return "fifo";
    case platform::LocalEntryKind::Socket: return "socket";
    case platform::LocalEntryKind::Device: return "device";
    case platform::LocalEntryKind::File: return "file";
    case platform::LocalEntryKind::Folder: return "folder";
  }
  // Reached only by a value outside the listed kinds; without a default case, compilers can warn
  // when a new kind lacks a label.
  return "symlink";
}

}  // namespace zib::handler_common
