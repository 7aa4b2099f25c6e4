/*
 * Aborts the multipart uploads that checkpoint files still record for one target, working in two
 * phases. The first walks the checkpoint folders and collects the matching checkpoints, so a
 * folder that cannot be read ends the call before any abort is sent. The second aborts each
 * upload, then removes its file, and writes the outcomes to the caller's report. A failed step
 * there is only a report row: the function still returns success, so callers must look at both.
 */
#include "kelmor/src/handler/high_level/rm_uploads.hpp"

#include <algorithm>
#include <set>

#include "kelmor/src/handler/batch/checkpoint_paths.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"

namespace zib::kelmor::handler {

HighLevelResult<void> kelmor_rm_uploads(const domain::KelmorClient& client,
                                        const std::optional<std::string>& profile_checkpoint_dir,
                                        const std::optional<std::string>& option_checkpoint_dir,
                                        const KelmorUri& target, BatchReport& report) {
  std::vector<std::pair<std::filesystem::path, UploadCheckpoint>> found;
  std::set<std::string> seen;
  for (const auto& dir : checkpoint_dirs(profile_checkpoint_dir, option_checkpoint_dir)) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec == std::errc::no_such_file_or_directory) continue;
    if (ec) {
      return platform::Unexpected(agent::CliError::io(
          platform::IoError{platform::io_error_kind_from_errno(ec.value()), "read " + dir.string() + ": " + ec.message()}));
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const auto& path = it->path();
      // Two folder settings can lead to the same path; the set keeps such a checkpoint from being
      // aborted twice.
      if (path.extension() != ".json" || !seen.insert(path.string()).second) continue;
      auto loaded = load_upload_checkpoint(path);
      if (!loaded || !*loaded) continue;  // unreadable or malformed: not ours to judge
      const UploadCheckpoint& checkpoint = **loaded;
      if (checkpoint_matches_target(checkpoint_view(checkpoint), target)) found.emplace_back(path, checkpoint);
    }
    // A failed increment also turns the iterator into the end iterator, so only `ec` tells a
    // broken listing from a finished one.
    if (ec) {
      return platform::Unexpected(agent::CliError::io(
          platform::IoError{platform::io_error_kind_from_errno(ec.value()), "read " + dir.string() + ": " + ec.message()}));
    }
  }
  // Directory order is unspecified; sorting by path keeps the report rows in a stable order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [path, checkpoint] : found) {
    const std::string text =
        format_upload_uri(checkpoint.instance, checkpoint.space, checkpoint.file_path, *checkpoint.upload_id);
    auto aborted = abort_kelmor_multipart_upload(
        client, RemoteFileTarget{checkpoint.instance, checkpoint.space, checkpoint.file_path}, *checkpoint.upload_id);
    if (!aborted) {
      record_batch_failure(report, text, std::nullopt, "abort-upload", aborted.error());
      // The checkpoint file stays when the abort fails, since it holds the upload id a later run
      // needs to try again.
      continue;
    }
    record_batch_success(report, text, std::nullopt, "abort-upload");
    if (auto removed = remove_checkpoint_file(path); !removed) {
      record_batch_failure(report, path.string(), std::nullopt, "remove-checkpoint", removed.error());
    }
  }
  return {};
}

}  // namespace zib::kelmor::handler
