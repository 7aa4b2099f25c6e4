#pragma once

// The files the program keeps under names of its own (checkpoints and their
// locks, reports, manifests) are opened only as regular files. Whatever
// else may be found under such a name is refused before anything is read
// or written: a FIFO, whose open would wait for a peer with no end, a
// device, a folder, and a symbolic link at the name itself (links in the
// folders above it are followed).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Opens `path` with `flags` (O_CREAT creates it with `mode`) and gives a
// blocking descriptor. O_TRUNC cuts the file only once it proved to be a
// regular file. Errors: those of the open, NotFound for a missing file
// without O_CREAT; InvalidInput "open {path}: not a regular file" or
// "open {path}: a symbolic link" for what is refused. `shown_as`, when
// given, names the file in the "open" errors instead of its path.
Expected<UniqueFd, IoError> open_kept_file(const std::filesystem::path& path, int flags, mode_t mode = 0600,
                                           std::string_view shown_as = {});

// The refusal of what stands under a kept name: InvalidInput
// "open {path}: {what}" ("not a regular file", "a symbolic link").
IoError kept_file_refusal(std::string_view shown_path, std::string_view what);

// The whole content of the kept file `path`, opened by open_kept_file.
Expected<std::string, IoError> read_kept_file(const std::filesystem::path& path);

}  // namespace zib::platform
