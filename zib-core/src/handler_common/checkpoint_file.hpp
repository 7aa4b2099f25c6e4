#pragma once

// Checkpoint files of resumable transfers, whatever record they hold. A
// file is replaced atomically (a temporary file beside it, flushed, renamed
// over it) and is read or written only under its lock file
// "{checkpoint}.lock", created exclusively. A lock whose recorded process
// no longer runs is taken over. Checkpoints and locks are opened only as
// regular files (never a FIFO, a device or a link planted under their
// names), and the temporary files a killed run left beside a checkpoint go
// when the checkpoint is read again.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/lock_file.hpp"

namespace zib::handler_common {

// The held lock of one checkpoint; dropping it deletes the lock file.
class CheckpointLock {
 public:
  // Creates the lock file (and its folder). When it exists and names a
  // process that is still running, or cannot be read, the result is the
  // conflict "checkpoint is locked: {lock path}"; something other than a
  // regular file under its name is an I/O error naming it. A lock left by
  // a process that has ended is removed and taken once more.
  static platform::Expected<CheckpointLock, agent::CliError> acquire(
      const std::filesystem::path& checkpoint);

  const std::filesystem::path& path() const { return lock_.path(); }
  void release() { lock_.release(); }

 private:
  explicit CheckpointLock(platform::LockFile lock) : lock_(std::move(lock)) {}
  platform::LockFile lock_;
};

// True when the process `pid` no longer exists (the check cannot see
// processes of other users as gone).
bool process_has_ended(long pid);

// The text of the checkpoint, first removing the temporary files that
// writers killed before their commit left beside it; none when the file
// does not exist. Errors name the file: those of reading it, and
// "open {path}: not a regular file" (or "a symbolic link") for anything
// else found under its name.
platform::Expected<std::optional<std::string>, agent::CliError> read_checkpoint_file(
    const std::filesystem::path& checkpoint);

// The text of the checkpoint, as read_checkpoint_file; a file that cannot
// be read gives none and a warning line on `warnings`.
std::optional<std::string> load_checkpoint_text(const std::filesystem::path& checkpoint,
                                                std::ostream& warnings);

// The record of the checkpoint, read with `decode`; a missing file is none,
// and an unreadable or undecodable one is none with a warning naming it.
template <typename Record>
std::optional<Record> load_checkpoint(
    const std::filesystem::path& checkpoint,
    const std::function<std::optional<Record>(std::string_view)>& decode, std::ostream& warnings);

// Writes `text` atomically, creating the folder (mode 0700) first. The file
// is private to the user (mode 0600).
platform::Expected<void, agent::CliError> save_checkpoint_text(
    const std::filesystem::path& checkpoint, std::string_view text);

// Like save_checkpoint_text, for a record too large to be built whole in
// memory: `write_text` hands the text to its sink piece by piece.
using CheckpointTextSink = std::function<void(std::string_view)>;
platform::Expected<void, agent::CliError> save_checkpoint_streamed(
    const std::filesystem::path& checkpoint,
    const std::function<void(const CheckpointTextSink&)>& write_text);

// Deletes the checkpoint; a missing file is fine.
platform::Expected<void, agent::CliError> remove_checkpoint(const std::filesystem::path& checkpoint);

// The text of the error of a checkpoint that exists but cannot be used (cut
// short, garbled, not the record it should be): it names the file, says
// why, and tells how to start over, since the transfer cannot go on from it.
// "checkpoint file '{path}' is damaged ({reason}); remove it to start the
// transfer over"
std::string damaged_checkpoint_text(const std::filesystem::path& checkpoint, std::string_view reason);

// The warning written for a checkpoint that is passed over.
void warn_unreadable_checkpoint(std::ostream& warnings, const std::filesystem::path& checkpoint,
                                std::string_view reason);

template <typename Record>
std::optional<Record> load_checkpoint(
    const std::filesystem::path& checkpoint,
    const std::function<std::optional<Record>(std::string_view)>& decode,
    std::ostream& warnings) {
  std::optional<std::string> text = load_checkpoint_text(checkpoint, warnings);
  if (!text) return std::nullopt;
  std::optional<Record> record = decode(*text);
  if (!record) warn_unreadable_checkpoint(warnings, checkpoint, "not a valid checkpoint record");
  return record;
}

}  // namespace zib::handler_common
