#include "kelmor/src/handler/high_level/transfer_paths.hpp"

#include <string>

namespace zib::kelmor::handler {

bool is_safe_relative_path(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  std::size_t start = 0;
  while (true) {
    std::size_t end = relative.find('/', start);
    std::string_view segment =
        relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find('\0') != std::string_view::npos) {
      return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

platform::Expected<std::filesystem::path, agent::CliError> join_remote_relative_path(
    const std::filesystem::path& root, std::string_view relative) {
  auto refuse = [&] {
    return platform::Unexpected(
        agent::CliError::validation("refusing unsafe remote path '" + std::string(relative) + "'"));
  };
  if (!is_safe_relative_path(relative)) return refuse();
  const std::filesystem::path base = root.lexically_normal();
  std::filesystem::path joined = (root / std::filesystem::path(std::string(relative))).lexically_normal();
  std::filesystem::path rest = joined.lexically_relative(base);
  if (rest.empty() || rest.is_absolute() || *rest.begin() == "..") return refuse();
  return joined;
}

}  // namespace zib::kelmor::handler
