#pragma once

// What identifies a local source file for a resumable transfer: its
// canonical absolute path, its size and its modification time. A checkpoint
// stores them, and a run resumes only when all three still hold.

#include <cstdint>
#include <filesystem>
#include <string>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

struct LocalFileIdentity {
  std::string canonical_path;  // absolute, symbolic links resolved, as text
  std::uint64_t size = 0;
  std::int64_t mtime_nanos = 0;  // since 1970-01-01T00:00:00Z

  bool operator==(const LocalFileIdentity&) const = default;
};

// The identity of an existing file, or an I/O error.
platform::Expected<LocalFileIdentity, agent::CliError> local_file_identity(
    const std::filesystem::path& path);

// The absolute path with the symbolic links of its existing part resolved
// and the rest lexically normalised, without a trailing "/", as text: one
// form for a path whether it exists yet or not, however it was spelled.
std::string canonical_path_text(const std::filesystem::path& path);

// The modification time in milliseconds since the epoch; a time before the
// epoch is "invalid file mtime: second time provided was later than self".
platform::Expected<std::int64_t, agent::CliError> file_mtime_millis(
    const std::filesystem::path& path);

}  // namespace zib::handler_common
