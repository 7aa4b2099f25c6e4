#pragma once

// File-system helpers of the infra layer: existence checks that mirror a
// metadata query, folders that only their owner may enter, and the bare
// operating-system text of an I/O error for the messages people see.

#include <filesystem>
#include <string>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::infra {

// True when the file system reports metadata for the path (symbolic links
// followed).
bool has_metadata(const std::filesystem::path& path);

// Creates the folder and its missing parents with mode 0700; existing
// folders keep their mode.
platform::Expected<void, platform::IoError> ensure_private_directory(
    const std::filesystem::path& directory);

// The operating system's text of an I/O error ("Permission denied"), without
// the operation and path that the platform layer puts in front.
std::string system_error_text(const platform::IoError& error);

// The folder of a file path; "." when the path has no folder part.
std::filesystem::path parent_directory_or_current(const std::filesystem::path& path);

}  // namespace zib::infra
