#pragma once

#include <filesystem>
#include <string>

#include "platform/base/expected.hpp"

namespace zib::infra {

// The whole file as UTF-8 text. The error is the operating system's text
// ("Is a directory", "Permission denied") or, for bytes that are not UTF-8,
// "stream did not contain valid UTF-8".
platform::Expected<std::string, std::string> read_text_file(const std::filesystem::path& path);

}  // namespace zib::infra
