/*
 * Small path and error helpers shared by the key, lock and trust code.
 */
#include "infra/secrets/private_files.hpp"

#include <sys/stat.h>

#include "platform/fs/directory.hpp"

namespace zib::infra {

// Any failed stat gives false, including a dangling link or a parent folder that may not be
// searched.
bool has_metadata(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

platform::Expected<void, platform::IoError> ensure_private_directory(
    const std::filesystem::path& directory) {
  return platform::ensure_directory(directory, 0700);
}

std::string system_error_text(const platform::IoError& error) {
  // Searches from the end because paths may contain ": " too: "open /a: b: Permission denied"
  // gives "Permission denied". A message without the separator is returned whole.
  const auto separator = error.message.rfind(": ");
  if (separator == std::string::npos) return error.message;
  return error.message.substr(separator + 2);
}

std::filesystem::path parent_directory_or_current(const std::filesystem::path& path) {
  auto parent = path.parent_path();
  if (parent.empty()) return ".";
  return parent;
}

}  // namespace zib::infra
