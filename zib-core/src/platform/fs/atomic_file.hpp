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
// (".<name>.<random>.tmp") and puts it in place on commit(). Until then the
// target is untouched; a writer dropped without a successful commit removes
// its temporary file. After a failed write() or commit() the temporary file
// is already gone and every further call fails.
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
  // was. A failure to flush the folder after the rename is still reported,
  // though the target already holds the new content.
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

// Replaces `target` with `contents` through an AtomicFileWriter. The target's
// folder must exist.
Expected<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                              std::string_view contents, FileSecrecy secrecy);

}  // namespace zib::platform
