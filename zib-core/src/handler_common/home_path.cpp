/*
 * Expansion works on the raw path bytes; only the text form is repaired as UTF-8, so
 * expand_optional_path yields a string meant for display and comparison.
 */
#include "handler_common/home_path.hpp"

#include "platform/env/environment.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

std::filesystem::path expand_home_path(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text != "~" && !text.starts_with("~/")) return path;
  const std::optional<std::string> home = platform::env::get_bytes("HOME");
  if (!home) return path;
  if (text == "~") return std::filesystem::path(*home);
  // With HOME=/home/u, "~/a/b" loses two bytes and joins as /home/u/a/b; with its slash kept,
  // "/a/b" would replace the home folder.
  return std::filesystem::path(*home) / text.substr(2);
}

std::string path_to_text(const std::filesystem::path& path) {
  return platform::replace_invalid_utf8(path.native());
}

std::optional<std::string> expand_optional_path(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  return path_to_text(expand_home_path(*path));
}

}  // namespace zib::handler_common
