#include "platform/fs/owned_file.hpp"

#include <fstream>
#include <string>

namespace zib::platform {

mode_t current_umask() {
  // Linux reports the mask in the process status; umask(2) itself would
  // have to change it, racing other threads that create files.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    try {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
    } catch (...) {
      break;
    }
  }
  return 022;
}

}  // namespace zib::platform
