#pragma once

// A hostile tree that changes while a command runs: a thread swaps a real
// folder and a symbolic link to a folder elsewhere under one name, over and
// over, each swap one atomic exchange (so the name is always one or the
// other). The entry that is not under the name at a moment waits under a
// hidden name beside it, in the same folder.

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

namespace zib::testkit {

class FolderSwapper {
 public:
  // `name` must be a real folder; `outside` is where the link points.
  FolderSwapper(const std::filesystem::path& name, const std::filesystem::path& outside)
      : name_(name), hidden_(name.parent_path() / ".swapped-out") {
    std::filesystem::create_directory_symlink(outside, hidden_);
    thread_ = std::thread([this] {
      // Between two swaps the thread steps aside for any thread that wants
      // the core, the command under test first: on a busy machine a swapper
      // that never yields holds a core the command needs and slows every
      // other test, while on an idle core it swaps as fast as before.
      while (!stop_.load()) {
        ::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, hidden_.c_str(), RENAME_EXCHANGE);
        std::this_thread::yield();
      }
    });
  }
  FolderSwapper(const FolderSwapper&) = delete;
  FolderSwapper& operator=(const FolderSwapper&) = delete;

  // Stops swapping and leaves the real folder under the name, if the
  // command left it anywhere. The command under test may have removed the
  // link (it is an entry of the tree), so nothing here may throw.
  ~FolderSwapper() {
    stop_.store(true);
    thread_.join();
    std::error_code ec;
    const auto at_name = std::filesystem::symlink_status(name_, ec);
    if (std::filesystem::is_symlink(at_name)) {
      ::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, hidden_.c_str(), RENAME_EXCHANGE);
    } else if (!std::filesystem::exists(at_name) && std::filesystem::is_directory(std::filesystem::symlink_status(hidden_, ec))) {
      std::filesystem::rename(hidden_, name_, ec);
    }
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(hidden_, ec))) std::filesystem::remove(hidden_, ec);
  }

 private:
  std::filesystem::path name_;
  std::filesystem::path hidden_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zib::testkit
