#pragma once

// Replacing a file so that readers see either the old or the new content,
// whole, and the file never goes missing: the new content goes to a fresh
// temporary file in the target's own folder, is forced to disk, and is then
// renamed over the target.

#include <filesystem>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Secret files are created with mode 0600; public ones with 0644, both
// narrowed by the umask.
enum class FileSecrecy { Public, Secret };

// Streams new content into a temporary file beside the target
// (".<name>.<16 hex digits>.tmp") and puts it in place on commit(). Until
// then the target is untouched; a writer dropped without a successful commit
// removes its temporary file. After a failed write() or commit() the
// temporary file is already gone and every further call fails. The writer
// holds an advisory lock on its temporary file for as long as the file has
// that name, which tells a live writer's file from one a killed process
// left (see remove_abandoned_temporaries).
class AtomicFileWriter {
 public:
  static Expected<AtomicFileWriter, IoError> create(const std::filesystem::path& target,
                                                    FileSecrecy secrecy);

  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  Expected<void, IoError> write(std::string_view chunk);

  // Flushes the temporary file to disk, renames it over the target and
  // flushes the folder. A failure before the rename leaves the target as it
  // was. A failure to close the file or to flush the folder after the
  // rename is still reported, though the target already holds the new
  // content.
  Expected<void, IoError> commit();

  const std::filesystem::path& target() const { return target_; }

 private:
  enum class State { Open, Committed, Abandoned };

  AtomicFileWriter(std::filesystem::path target, std::filesystem::path temporary, UniqueFd fd);
  // Removes the temporary file and returns `error`.
  IoError abandon(IoError error);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  UniqueFd fd_;
  State state_ = State::Open;
};

// Removes the temporary files of `target` that writers which no longer run
// left behind (a process killed before its commit): regular files named
// ".<name>.<16 hex digits>.tmp" beside it whose lock no one holds. Links
// and other kinds of files are left alone, and so is the file of a writer
// still at work. Failures are passed over: this is tidying.
void remove_abandoned_temporaries(const std::filesystem::path& target);

// Replaces `target` with `contents` through an AtomicFileWriter. The target's
// folder must exist.
Expected<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                              std::string_view contents, FileSecrecy secrecy);

}  // namespace zib::platform
