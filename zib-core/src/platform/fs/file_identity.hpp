#pragma once

// Which file a name led to at one moment: its device and inode. A name
// that leads to another file later (replaced, or swapped for a link) has
// another identity.

#include <sys/types.h>

namespace zib::platform {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

}  // namespace zib::platform
