#pragma once

// Which file a name led to at one moment: its device and inode, and the
// time its inode last changed. A name that leads to another file later
// (replaced, or swapped for a link) has another identity; the change time
// tells apart a new file that was given the inode number of a removed one.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

namespace zib::platform {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::time_t changed_seconds = 0;
  long changed_nanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identity_of(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

}  // namespace zib::platform
