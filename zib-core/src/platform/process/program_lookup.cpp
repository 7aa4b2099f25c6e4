#include "platform/process/program_lookup.hpp"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace zib::platform::process_detail {
namespace {

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

Expected<std::string, IoError> find_program(std::string_view name, std::string_view search_path) {
  if (name.find('/') != std::string_view::npos) return std::string(name);
  if (name.empty()) {
    return Unexpected(IoError{IoErrorKind::NotFound, "start: the program name is empty"});
  }
  bool found_but_not_executable = false;
  while (!search_path.empty()) {
    const auto colon = search_path.find(':');
    const auto folder = search_path.substr(0, colon);
    search_path = colon == std::string_view::npos ? std::string_view() : search_path.substr(colon + 1);
    if (folder.empty()) continue;

    std::string candidate(folder);
    candidate += '/';
    candidate += name;
    if (!is_regular_file(candidate)) continue;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    found_but_not_executable = true;
  }
  const int error = found_but_not_executable ? EACCES : ENOENT;
  auto failure = io_error_from_errno(error, "start " + std::string(name));
  if (!found_but_not_executable) failure.message = "start " + std::string(name) + ": program not found on PATH";
  return Unexpected(std::move(failure));
}

}  // namespace zib::platform::process_detail
