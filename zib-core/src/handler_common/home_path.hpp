#pragma once

// Paths as users write them in options and settings: a leading "~" stands
// for the home folder, and paths shown in output are text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zib::handler_common {

// "~" alone becomes HOME; a leading "~/" becomes HOME joined with the rest.
// Any other path, or any path while HOME is unset, is returned unchanged.
std::filesystem::path expand_home_path(const std::filesystem::path& path);

// The path as UTF-8 text; bytes that are not valid UTF-8 become U+FFFD.
std::string path_to_text(const std::filesystem::path& path);

// None stays none; otherwise the home-expanded path as text.
std::optional<std::string> expand_optional_path(const std::optional<std::string>& path);

}  // namespace zib::handler_common
