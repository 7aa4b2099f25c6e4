#include "platform/process/process_arguments.hpp"

#include <fstream>
#include <iterator>

namespace zib::platform {

namespace {

// The arguments are NUL-terminated strings laid end to end.
std::vector<std::string> split_nul_terminated(const std::string& bytes) {
  std::vector<std::string> arguments;
  std::string::size_type start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    arguments.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  return arguments;
}

}  // namespace

std::vector<std::string> process_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  if (!file) return {};
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return split_nul_terminated(bytes);
}

}  // namespace zib::platform
