/*
 * Decides whether a download can be skipped, asking the strategy first, then whether the local
 * file exists, and comparing times last.
 */
#include "kelmor/src/handler/batch/download_overwrite.hpp"

#include <sys/stat.h>

#include "kelmor/src/handler/targets/local_paths.hpp"

namespace zib::kelmor::handler {

platform::Expected<bool, agent::CliError> local_file_is_current(
    const std::filesystem::path& local, std::optional<std::int64_t> remote_updated_at,
    handler_common::OverwriteStrategy strategy) {
  // Overwriting anyway: no need to look at the file.
  if (strategy == handler_common::OverwriteStrategy::Force) return false;
  struct stat info {};
  // Any stat failure, not just a missing file, counts as not current.
  if (::stat(local.c_str(), &info) != 0) return false;
  if (strategy == handler_common::OverwriteStrategy::NoClobber) return true;
  // With no remote time there is nothing to compare, so the file is not skipped.
  if (!remote_updated_at) return false;
  auto local_ms = file_mtime_millis(local);
  if (!local_ms) return platform::Unexpected(std::move(local_ms).error());
  // Equal times count as current: remote 1000 and local 1000 skips, remote 1001 does not.
  return *remote_updated_at <= *local_ms;
}

}  // namespace zib::kelmor::handler
