#pragma once

// The temporary companion file of a download, shared by the drive and the
// object-storage clients. It lies beside the destination (so the finished
// file moves into place with one rename) under the name
// "{lead}{file name}{marker}{pid}-{16 hex digits}": the process id tells a
// later run whether the file's owner still runs, and the random digits keep
// the name from being guessed and planted in advance. The file is created
// exclusively, never through a link, readable by this user only while it is
// written.
//
// A run that ends in any way but success removes its file. A run that was
// killed cannot; the next download to the same destination removes the
// companion files of runs whose process has ended.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::handler_common {

// How a set names its companion files, e.g. {".", ".kelmor-tmp-"} or
// {"", ".zib-partial-"}.
struct TempFileNaming {
  std::string_view lead;
  std::string_view marker;
};

class DownloadTempFile {
 public:
  // Removes the leftovers of ended runs for this destination, then creates
  // a new companion file.
  static platform::Expected<DownloadTempFile, agent::CliError> create(const std::filesystem::path& destination,
                                                                     TempFileNaming naming);

  DownloadTempFile(DownloadTempFile&& other) noexcept;
  DownloadTempFile& operator=(DownloadTempFile&&) = delete;
  DownloadTempFile(const DownloadTempFile&) = delete;
  DownloadTempFile& operator=(const DownloadTempFile&) = delete;
  // Removes the file unless it was moved into place.
  ~DownloadTempFile();

  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& destination() const { return destination_; }
  // The open file; valid until commit() or discard().
  int fd() const { return fd_.get(); }
  // Empties the file for a new attempt.
  platform::Expected<void, agent::CliError> restart();

  // Gives the file the permission bits of the file it replaces (those of a
  // new file when there is none), closes it and renames it over the
  // destination. On any failure the companion file is removed.
  platform::Expected<void, agent::CliError> commit();
  // Closes and removes the file now.
  void discard() noexcept;

 private:
  DownloadTempFile(std::filesystem::path path, std::filesystem::path destination, platform::UniqueFd fd);

  std::filesystem::path path_;
  std::filesystem::path destination_;
  platform::UniqueFd fd_;
  bool done_ = false;  // moved into place or removed
};

// The file name of `destination` for companion names: "download" when it
// has none, it is "." or "..", or it is not valid UTF-8.
std::string companion_base_name(const std::filesystem::path& destination);

// The folder the companion files of `destination` live in: the destination's
// own when its last component names a folder ("", "." or "..").
std::filesystem::path companion_folder(const std::filesystem::path& destination);

// "{lead}{name}{marker}": the part of a companion name that every run of a
// download to `destination` shares.
std::string companion_prefix(const std::filesystem::path& destination, TempFileNaming naming);

// Removes the companion files of `destination` whose owner process has
// ended: regular files of this user only, never a link or another's file,
// never one of a running process.
void remove_ended_runs_files(const std::filesystem::path& destination, TempFileNaming naming);

// Sets the permission bits a file moved over `destination` keeps: those of
// the regular file there now, else those of a new file under the umask.
platform::Expected<void, agent::CliError> take_destination_mode(int fd, const std::filesystem::path& destination);

}  // namespace zib::handler_common
