#pragma once

// The names of a download's companion files, shared by the drive and the
// object-storage clients, and the clean-up of the files that killed runs
// left behind. A companion file lies beside its destination under the name
// "{lead}{file name}{marker}{pid}-{16 hex digits}"; the process id tells a
// later run whether the file's owner still runs.
//
// The downloads of one command share one CompanionFolders: each folder is
// read once, at the first download into it, instead of once per file (a
// folder of n files would otherwise be read n times over), and the
// permission bits of a new file are looked up once.

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fs/folder_handle.hpp"

namespace zib::handler_common {

// How a set names its companion files, e.g. {".", ".kelmor-tmp-"} or
// {"", ".zib-partial-"}.
struct TempFileNaming {
  std::string_view lead;
  std::string_view marker;
};

// `name` when it and `added` more bytes make a legal file name (NAME_MAX,
// 255 bytes); otherwise 16 hexadecimal digits of a hash of it, so that the
// companion files of a long name still fit beside it.
std::string name_fitted_for_companions(std::string name, std::size_t added);

// The folder the companion files of `destination` live in: the destination's
// own when its last component names a folder ("", "." or "..").
std::filesystem::path companion_folder(const std::filesystem::path& destination);

// "{lead}{name}{marker}": the part of a companion name that every run of a
// download to `destination` shares; a name too long to take the rest is
// fitted (name_fitted_for_companions).
std::string companion_prefix(const std::filesystem::path& destination, TempFileNaming naming);

class CompanionFolders {
 public:
  explicit CompanionFolders(TempFileNaming naming);
  CompanionFolders(const CompanionFolders&) = delete;
  CompanionFolders& operator=(const CompanionFolders&) = delete;

  TempFileNaming naming() const { return naming_; }
  // The permission bits of a new file under this process's umask.
  mode_t new_file_mode() const { return new_file_mode_; }

  // Removes the companion files of `destination` whose owner process has
  // ended: regular files of this user only, never a link or another's file,
  // never one of a running process. `folder` is the destination's folder,
  // open; it is read and changed through that descriptor only. The folder
  // is read at the first call for it; later calls for the same folder look
  // only at the companion names that reading found. Safe to call from
  // several threads at once.
  void remove_ended_runs_files(const std::filesystem::path& destination, const platform::FolderHandle& folder);

 private:
  // The companion-like names of `folder`, sorted; read on first use.
  const std::vector<std::string>& names_in(const platform::FolderHandle& folder);

  TempFileNaming naming_;
  mode_t new_file_mode_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::vector<std::string>> folders_;
};

}  // namespace zib::handler_common
