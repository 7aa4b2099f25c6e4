/*
 * Names checkpoint files by hashing the inputs that identify a copy task, so a rerun with the same
 * inputs arrives at the same file without any index to keep. The inputs go into the hasher in a
 * fixed order behind a label, and the digest becomes a file name under the chosen or default
 * folder. For checkpoints already read, there are two separate tests: a strict one for continuing
 * an upload, and a looser one for whether the checkpoint falls under a drive target. No state is
 * kept between calls.
 */
#include "kelmor/src/handler/batch/checkpoint_paths.hpp"

#include <algorithm>

#include "handler_common/home_path.hpp"
#include "handler_common/task_hash.hpp"

namespace zib::kelmor::handler {

namespace hc = handler_common;

namespace {

std::filesystem::path checkpoint_dir_or_default(const std::optional<std::string>& dir) {
  // The default needs the same home expansion as a given folder, because the constant starts with
  // "~". A folder given as an empty string still counts as given.
  return hc::expand_home_path(dir.value_or(std::string(kDefaultCheckpointDir)));
}

}  // namespace

std::string checkpoint_endpoint_text(std::string_view endpoint) {
  if (is_remote_text(endpoint)) return std::string(endpoint);
  // Home expansion comes first, because "~" can only stand for the home folder while it is still
  // at the start of the text.
  return hc::canonical_path_text(hc::expand_home_path(std::string(endpoint)));
}

std::filesystem::path transfer_checkpoint_path(const std::optional<std::string>& checkpoint_dir,
                                               std::string_view source, std::string_view destination,
                                               const std::optional<std::string>& include,
                                               const std::optional<std::string>& exclude, bool recursive) {
  hc::TaskHasher hasher;
  // The label, the field order and the set of fields all shape the file name. Changing any of them
  // means that checkpoints stored earlier are no longer found.
  hasher.text("jov-kelmor cp")
      .text(checkpoint_endpoint_text(source))
      .text(checkpoint_endpoint_text(destination))
      .optional_text(include)
      .optional_text(exclude)
      .flag(recursive);
  return checkpoint_dir_or_default(checkpoint_dir) / ("cp-" + hasher.hex() + ".json");
}

std::optional<std::filesystem::path> cp_checkpoint_path(const cli::CpArgs& args) {
  if (!args.checkpoint) return std::nullopt;
  return transfer_checkpoint_path(args.checkpoint_dir, args.source, args.destination, args.include, args.exclude,
                                  args.recursive);
}

std::optional<std::filesystem::path> cp_batch_checkpoint_path(
    bool enabled, const std::optional<std::string>& checkpoint_dir,
    const std::filesystem::path& local_source, std::string_view instance, std::string_view space,
    std::string_view file_path) {
  if (!enabled) return std::nullopt;
  hc::TaskHasher hasher;
  // The label and the "cp-file-" prefix both differ from those of a whole task, so the two kinds
  // can share one folder.
  hasher.text("jov-kelmor cp batch file")
      .text(hc::canonical_path_text(local_source))
      .text(instance)
      .text(space)
      .text(file_path);
  return checkpoint_dir_or_default(checkpoint_dir) / ("cp-file-" + hasher.hex() + ".json");
}

platform::Expected<void, agent::CliError> verify_upload_checkpoint(
    const UploadCheckpointView& checkpoint, std::string_view instance, std::string_view space,
    std::string_view file_path, const hc::LocalFileIdentity& local) {
  // The part size must match because a part number only fixes a byte range together with it: at
  // 16,777,216 bytes, part 2 starts at byte 16,777,216. A checkpoint that records no modification
  // time is judged on the other fields alone.
  const bool same = checkpoint.instance == instance && checkpoint.space == space &&
                    checkpoint.file_path == file_path &&
                    checkpoint.source_path == local.canonical_path &&
                    checkpoint.file_size == local.size &&
                    (!checkpoint.source_mtime_nanos || *checkpoint.source_mtime_nanos == local.mtime_nanos) &&
                    checkpoint.part_size == kDriveMultipartPartSize;
  if (same) return {};
  return platform::Unexpected(agent::CliError::conflict(
      "checkpoint metadata does not match this Kelmor upload task; remove the checkpoint to "
      "restart"));
}

std::vector<std::filesystem::path> checkpoint_dirs(const std::optional<std::string>& profile_dir,
                                                   const std::optional<std::string>& option_dir) {
  std::vector<std::filesystem::path> dirs = {
      hc::expand_home_path(std::string(kDefaultCheckpointDir)),
      hc::expand_home_path(std::string(kLegacyCheckpointDir))};
  if (option_dir) dirs.push_back(hc::expand_home_path(*option_dir));
  if (profile_dir) dirs.push_back(hc::expand_home_path(*profile_dir));
  // std::unique drops only equal neighbours, so the sort has to come first.
  std::sort(dirs.begin(), dirs.end());
  dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
  return dirs;
}

std::optional<std::string> kelmor_uri_file_name(const KelmorUri& target) {
  // An empty path or one ending in a slash names no file; "docs/a.txt" gives "a.txt".
  if (target.path.empty() || target.path.ends_with('/')) return std::nullopt;
  const std::size_t slash = target.path.rfind('/');
  return slash == std::string::npos ? target.path : target.path.substr(slash + 1);
}

bool checkpoint_matches_target(const UploadCheckpointView& checkpoint, const KelmorUri& target) {
  // Without an upload id there is no upload to act on, so even a target covering the whole space
  // does not match.
  if (!checkpoint.upload_id || checkpoint.upload_id->empty()) return false;
  if (checkpoint.instance != target.instance || checkpoint.space != target.space) return false;
  if (target.path.empty()) return true;
  // A path without a trailing slash must match exactly: "docs/a" does not cover "docs/a/b".
  if (kelmor_uri_file_name(target)) return checkpoint.file_path == target.path;
  // The folder is trimmed and then gets one slash back for the prefix test, so "docs/" covers
  // "docs/a.txt" but not "docs2/a.txt". A path of slashes alone trims to nothing and covers the
  // space.
  std::string_view folder = target.path;
  while (!folder.empty() && folder.front() == '/') folder.remove_prefix(1);
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  if (folder.empty()) return true;
  return checkpoint.file_path == folder ||
         std::string_view(checkpoint.file_path).starts_with(std::string(folder) + "/");
}

}  // namespace zib::kelmor::handler
