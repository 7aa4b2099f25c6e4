#pragma once

// Where the drive's transfer checkpoints live and what they are named, when
// a stored upload checkpoint may be resumed, which folders hold unfinished
// uploads, and which stored checkpoints belong to an `rm` target. Files are
// read and written through handler_common/checkpoint_file.hpp: atomically,
// under a lock file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "handler_common/local_file_identity.hpp"
#include "kelmor/src/cli/cp_options.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

inline constexpr std::string_view kDefaultCheckpointDir = "~/.zib/checkpoints/jov-kelmor";
inline constexpr std::string_view kLegacyCheckpointDir = "~/.zib/checkpoints/kelmor";
inline constexpr std::uint64_t kDriveMultipartPartSize = 16'777'216;

// The fields of a stored upload checkpoint that these rules read.
struct UploadCheckpointView {
  std::string instance;
  std::string space;
  std::string file_path;
  std::string source_path;  // canonical absolute path of the local file
  std::uint64_t file_size = 0;
  std::optional<std::int64_t> source_mtime_nanos;
  std::uint64_t part_size = 0;
  std::optional<std::string> upload_id;
};

// The text that names a transfer endpoint in a checkpoint: a drive URI as
// typed, a local path as its canonical absolute path. A relative path names
// another file from another working folder, so a run elsewhere must not
// find this run's checkpoint (and skip items it never sent); and "./a" and
// "/abs/a" are one task.
std::string checkpoint_endpoint_text(std::string_view endpoint);

// The transfer checkpoint of a cp task, single file or folder tree (a sync
// transfers as a recursive cp): "cp-{16 hex}.json" in `checkpoint_dir` or
// the default folder, named after the label "jov-kelmor cp", both endpoints,
// the filters and the recursive switch, and nothing else.
std::filesystem::path transfer_checkpoint_path(const std::optional<std::string>& checkpoint_dir,
                                               std::string_view source, std::string_view destination,
                                               const std::optional<std::string>& include,
                                               const std::optional<std::string>& exclude, bool recursive);

// The transfer checkpoint of the cp command line; none without
// --checkpoint.
std::optional<std::filesystem::path> cp_checkpoint_path(const cli::CpArgs& args);

// "cp-file-{16 hex}.json" for one file of a folder upload; none when not
// enabled.
std::optional<std::filesystem::path> cp_batch_checkpoint_path(
    bool enabled, const std::optional<std::string>& checkpoint_dir,
    const std::filesystem::path& local_source, std::string_view instance, std::string_view space,
    std::string_view file_path);

// The stored checkpoint must name the same destination, the same local
// file (canonical path, size and, when it records one, modification time)
// and the drive part size; otherwise the conflict "checkpoint metadata does not match this
// Kelmor upload task; remove the checkpoint to restart".
platform::Expected<void, agent::CliError> verify_upload_checkpoint(
    const UploadCheckpointView& checkpoint, std::string_view instance, std::string_view space,
    std::string_view file_path, const handler_common::LocalFileIdentity& local);

// The folders searched for unfinished uploads, sorted and each once.
std::vector<std::filesystem::path> checkpoint_dirs(const std::optional<std::string>& profile_dir,
                                                   const std::optional<std::string>& option_dir);

std::optional<std::string> kelmor_uri_file_name(const KelmorUri& target);
bool checkpoint_matches_target(const UploadCheckpointView& checkpoint, const KelmorUri& target);

}  // namespace zib::kelmor::handler
