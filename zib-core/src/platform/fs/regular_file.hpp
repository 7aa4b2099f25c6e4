#pragma once

// Reading a file that must be an ordinary file of bounded size, such as a
// configuration file: a device, a FIFO or a folder is refused before
// anything is read (a FIFO without a writer does not block the open), and
// so is a file that holds more than the caller is willing to read.

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Whether a symbolic link at the path itself is followed. Links in the
// folders above it are always followed.
enum class FileLinks { Follow, Refuse };

// The whole content of `path`. Errors, each "<operation> <path>: <text>":
// those of opening and reading it; InvalidInput for what is not a regular
// file: "Is a directory" for a folder, "not a regular file" for any other
// kind, and with FileLinks::Refuse "a symbolic link" for a link at the path;
// InvalidData "larger than {max_bytes} bytes" (also when the file grows past
// the limit while it is read).
Expected<std::string, IoError> read_regular_file(const std::filesystem::path& path,
                                                 std::size_t max_bytes,
                                                 FileLinks links = FileLinks::Follow);

}  // namespace zib::platform
