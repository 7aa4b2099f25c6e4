/*
 * Checks local paths against a root folder, by their text and, for deletes, by the folders on
 * disk. join_under_local_root vets a relative path segment by segment, then has lexically_within
 * confirm the joined result. reached_through_real_folders starts from the same text check and then
 * asks the file system about each folder on the way.
 */
#include "zib/src/handler/local/local_paths.hpp"

#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

CliError unsafe_path(std::string_view relative, std::string_view why) {
  std::string shown;
  // A NUL would cut the message short wherever it is read as a C string, so it is shown as '?'.
  for (char c : relative) shown += c == '\0' ? '?' : c;
  return CliError::validation("refusing unsafe local path '" + shown + "': " + std::string(why));
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Compares whole components, not characters: with root "/a/b", "/a/b/c" is inside but "/a/bc" is
// not, though it shares the prefix. "/a/b/../c" normalises to "/a/c" and is outside. Links are not
// resolved.
bool lexically_within(const std::filesystem::path& root, const std::filesystem::path& path) {
  const auto base = std::filesystem::absolute(root).lexically_normal();
  const auto full = std::filesystem::absolute(path).lexically_normal();
  auto b = base.begin();
  auto f = full.begin();
  for (; b != base.end(); ++b) {
    if (b->empty()) continue;  // the trailing empty element of "dir/"
    if (f == full.end() || *f != *b) return false;
    ++f;
  }
  return true;
}

bool reached_through_real_folders(const std::filesystem::path& root,
                                  const std::filesystem::path& path) {
  if (!lexically_within(root, path)) return false;
  const std::filesystem::path relative = path.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return false;
  std::filesystem::path walked = root;
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    walked /= *part;
    // The last component is not checked, since it is the entry to delete and may itself be a link.
    // For root "/s" and path "/s/a/b/f", "/s/a" and "/s/a/b" are checked.
    if (std::next(part) == relative.end()) break;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is no directory here. A missing
    // folder fails too.
    const auto status = std::filesystem::symlink_status(walked, ec);
    if (ec || !std::filesystem::is_directory(status)) return false;
  }
  return true;
}

agent::CliError refused_source_delete(std::string_view path) {
  return CliError::validation("refusing to delete outside the source folder or through a link: " +
                              std::string(path));
}

platform::Expected<std::filesystem::path, agent::CliError> join_under_local_root(
    const std::filesystem::path& root, std::string_view relative) {
  if (relative.find('\0') != std::string_view::npos) {
    return Unexpected(unsafe_path(relative, "NUL byte in path"));
  }
  // Has to come before the front() and back() calls below, which need a non-empty view.
  if (relative.empty()) return root;
  if (is_separator(relative.front()) || std::filesystem::path(std::string(relative)).is_absolute()) {
    return Unexpected(unsafe_path(relative, "absolute path"));
  }
  const bool folder_marker = is_separator(relative.back());
  std::string_view body = relative;
  // Only one trailing separator is taken off, so "a//" leaves "a/", whose last segment is empty
  // and gets refused.
  if (folder_marker) body.remove_suffix(1);

  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < body.size() && !is_separator(body[end])) ++end;
    const std::string_view segment = body.substr(start, end - start);
    if (segment.empty()) return Unexpected(unsafe_path(relative, "empty path segment"));
    if (segment == "." || segment == "..") {
      return Unexpected(unsafe_path(relative, "'.' or '..' path segment"));
    }
    segments.push_back(segment);
    if (end >= body.size()) break;
    start = end + 1;
  }

  std::filesystem::path joined = root;
  for (const auto segment : segments) joined /= std::string(segment);
  // Appending an empty path adds the trailing separator back: "a\b/" under "/r" becomes "/r/a/b/".
  if (folder_marker) joined /= "";
  if (!lexically_within(root, joined)) {
    return Unexpected(unsafe_path(relative, "path escapes the destination folder"));
  }
  return joined;
}

}  // namespace zib::jovzib::handler
