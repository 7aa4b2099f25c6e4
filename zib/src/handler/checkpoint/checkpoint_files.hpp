#pragma once

// One checkpoint file per resumable multipart upload or remote copy, named
// after the identity of the task ("cp-upload-{hash:016x}.json"), guarded by
// "{file}.lock" and replaced atomically on every save.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "handler_common/checkpoint_file.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/domain/multipart/checkpoint.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler {

// A 128-bit source version: an upload's modification time in nanoseconds,
// or a copy's 64-bit source fingerprint (high half 0).
struct SourceVersion {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  bool operator==(const SourceVersion&) const = default;
};

// Items 2 to 10 of the task identity; the set is the command's own.
struct CheckpointTask {
  std::string source;  // local path, or copy_checkpoint_identity of a remote copy
  std::string bucket;
  std::string key;
  std::uint64_t source_size = 0;
  SourceVersion source_version;
  std::uint64_t part_size = 0;
  std::string options_fingerprint;
  std::string profile;
  std::string service_endpoint;
};

inline constexpr std::string_view kDefaultCheckpointDir = "~/.zib/checkpoints";

// 16 lower-case hex digits of the options.
std::string upload_options_fingerprint(const UploadOptions& options);
// Nanoseconds since 1970 of the file's modification time; a time before
// 1970 is the validation error "invalid file mtime: {}".
platform::Expected<SourceVersion, agent::CliError> file_mtime_nanos(
    const std::filesystem::path& file);
// The identity of a resumable remote copy, "copy:{source}:{etag}": a source
// rewritten under the same key gets a new checkpoint.
std::string copy_checkpoint_identity(std::string_view source, std::string_view etag);
// The source fingerprint of a resumable remote copy: source text, entity
// tag and the HEAD answer's "last-modified" header.
std::uint64_t remote_copy_fingerprint(std::string_view source, std::string_view etag,
                                      const std::optional<std::string>& last_modified);
// The task hash of the ten identity items.
std::uint64_t checkpoint_task_hash(agent::CommandSetKind command_set, const CheckpointTask& task);
// The folder the checkpoints of this set live in (not created).
std::filesystem::path checkpoint_dir(const std::optional<std::string>& dir,
                                     agent::CommandSetKind command_set);
// The file of the task, folder and file left as they are.
std::filesystem::path checkpoint_file_path(const std::optional<std::string>& dir, agent::CommandSetKind command_set,
                                           const CheckpointTask& task);
// Creates the folder and names the file; a folder that cannot be created is
// an I/O error.
platform::Expected<std::filesystem::path, agent::CliError> upload_checkpoint_path(
    const std::optional<std::string>& dir, agent::CommandSetKind command_set, const CheckpointTask& task);

// The exclusive lock "{checkpoint}.lock"; a lock whose process has ended is
// taken over, a live one is the conflict "checkpoint is locked: {path}".
platform::Expected<handler_common::CheckpointLock, agent::CliError> acquire_checkpoint_lock(
    const std::filesystem::path& checkpoint);
// None when the file does not exist; unreadable text is an I/O error and a
// bad record a JSON error (the file is left alone).
platform::Expected<std::optional<domain::Checkpoint>, agent::CliError> load_checkpoint(
    const std::filesystem::path& checkpoint);
// Pretty JSON through "{file}.tmp" and a rename.
platform::Expected<void, agent::CliError> save_checkpoint_atomic(
    const std::filesystem::path& checkpoint, const domain::Checkpoint& record);

}  // namespace zib::jovzib::handler
