#pragma once
// Where a remote name may land on the local disk. A drive path is outside
// input: before it becomes a local path it must be a plain relative path
// whose every segment is a real name, and the joined path must stay under
// the destination folder.
#include <filesystem>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// True when `relative` is non-empty, not absolute, and has no empty, ".",
// ".." or NUL-holding segment.
bool is_safe_relative_path(std::string_view relative);

// `root` joined with `relative`, or the validation error "refusing unsafe
// remote path '{relative}'" when the path is unsafe or would leave `root`.
platform::Expected<std::filesystem::path, agent::CliError> join_remote_relative_path(
    const std::filesystem::path& root, std::string_view relative);

}  // namespace zib::kelmor::handler
