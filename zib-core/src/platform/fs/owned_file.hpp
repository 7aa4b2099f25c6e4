#pragma once

// The file mode a download gives the files it keeps beside its destination
// starts from the process's creation mask. The files themselves are created
// and opened through folder_handle.hpp, relative to an open folder.

#include <sys/types.h>

namespace zib::platform {

// The process's file mode creation mask, read without changing it.
mode_t current_umask();

}  // namespace zib::platform
