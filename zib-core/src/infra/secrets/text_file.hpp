#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/base/expected.hpp"

namespace zib::infra {

// The most a configuration, credentials or key file may hold.
inline constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// The whole file as UTF-8 text; it must be a regular file of at most
// kMaxSettingsFileBytes. The error is the operating system's text ("Is a
// directory", "Permission denied"), "not a regular file" (a device or a
// FIFO), "larger than 16777216 bytes" or, for bytes that are not UTF-8,
// "stream did not contain valid UTF-8".
platform::Expected<std::string, std::string> read_text_file(const std::filesystem::path& path);

}  // namespace zib::infra
