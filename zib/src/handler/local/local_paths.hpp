#pragma once

// The one way a key-derived relative path becomes a local path: every
// planner and download joins through here, so no key can write outside the
// folder the user named, whatever --force or --confirm say.

#include <filesystem>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

// `root` joined with the "/"-separated `relative` path (a backslash counts
// as a separator too). Refused with a validation error: an absolute
// relative path, an empty, "." or ".." segment, a NUL byte, and a result
// that does not stay under the root. An empty relative path gives the root
// itself. "a/b/" is allowed (a folder marker) and keeps its trailing
// separator.
platform::Expected<std::filesystem::path, agent::CliError> join_under_local_root(
    const std::filesystem::path& root, std::string_view relative);

// True when `path`, made absolute and normalised lexically, lies inside
// `root` (or is the root).
bool lexically_within(const std::filesystem::path& root, const std::filesystem::path& path);

// True when `path` lies below `root` and every folder between them is a
// real folder, not a symbolic link: a folder swapped for a link after
// planning cannot redirect a delete.
bool reached_through_real_folders(const std::filesystem::path& root,
                                  const std::filesystem::path& path);

// "refusing to delete outside the source folder or through a link: {path}".
agent::CliError refused_source_delete(std::string_view path);

}  // namespace zib::jovzib::handler
