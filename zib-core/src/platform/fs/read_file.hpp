#pragma once

#include <filesystem>
#include <string>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// The whole content of a file, as bytes.
Expected<std::string, IoError> read_file(const std::filesystem::path& path);

}  // namespace zib::platform
