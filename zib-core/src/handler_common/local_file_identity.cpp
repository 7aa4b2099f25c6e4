/*
 * Reads file metadata through one stat helper and shapes it into the identity a resumable transfer
 * compares, or into a millisecond time. The path is canonicalised separately, by a function that
 * cannot fail and falls back to a plainer form at each step.
 */
#include "handler_common/local_file_identity.hpp"

#include <cerrno>

#include <sys/stat.h>

#include "handler_common/home_path.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

// Follows symbolic links, so size and time are those of the target, in line with the resolved
// canonical path.
platform::Expected<struct stat, CliError> stat_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "stat " + path.string())));
  }
  return info;
}

}  // namespace

std::string canonical_path_text(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  // What exists of the path has its links resolved, the rest is normalised
  // as written: a folder a run is about to create reads the same before
  // and after it exists.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  std::string text = path_to_text(resolved);
  // "dir/" and "dir" name one folder.
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // The size test above keeps the root "/" from becoming empty.
  return text;
}

platform::Expected<LocalFileIdentity, CliError> local_file_identity(
    const std::filesystem::path& path) {
  auto info = stat_of(path);
  if (!info) return Unexpected(std::move(info).error());
  LocalFileIdentity identity;
  identity.canonical_path = canonical_path_text(path);
  identity.size = static_cast<std::uint64_t>(info->st_size);
  // Widened before multiplying; 1.5 s gives 1,500,000,000.
  identity.mtime_nanos = static_cast<std::int64_t>(info->st_mtim.tv_sec) * 1'000'000'000 +
                         info->st_mtim.tv_nsec;
  return identity;
}

platform::Expected<std::int64_t, CliError> file_mtime_millis(const std::filesystem::path& path) {
  auto info = stat_of(path);
  if (!info) return Unexpected(std::move(info).error());
  const std::int64_t seconds = info->st_mtim.tv_sec;
  // Testing the seconds is enough: half a second before the epoch is stored as -1 s plus
  // 500,000,000 ns.
  if (seconds < 0) {
    return Unexpected(
        CliError::validation("invalid file mtime: second time provided was later than self"));
  }
  const std::int64_t millis_of_second = info->st_mtim.tv_nsec / 1'000'000;
  // The limit is rearranged so that the test itself cannot overflow; larger times saturate.
  if (seconds > (INT64_MAX - millis_of_second) / 1000) return INT64_MAX;
  return seconds * 1000 + millis_of_second;
}

}  // namespace zib::handler_common
