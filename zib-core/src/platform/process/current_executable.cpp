#include "platform/process/current_executable.hpp"

#include <system_error>

namespace zib::platform {

std::filesystem::path current_executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return path;
}

}  // namespace zib::platform
