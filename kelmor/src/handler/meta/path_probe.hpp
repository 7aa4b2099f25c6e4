#pragma once

// Whether anything is at a path, without reading or creating it.

#include <filesystem>
#include <system_error>

namespace zib::kelmor::handler {

// The path's metadata can be read (links followed).
inline bool has_metadata(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::status(path, error).type() != std::filesystem::file_type::none && !error;
}

}  // namespace zib::kelmor::handler
