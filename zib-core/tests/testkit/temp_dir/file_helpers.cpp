/*
 * Small wrappers over streams, POSIX calls and std::filesystem that let tests prepare and examine
 * files. They keep no state between calls, and they report trouble in different ways: an empty
 * value, false, a test failure or an exception.
 */
#include "testkit/temp_dir/file_helpers.hpp"

#include <fstream>
#include <sstream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace zib::testkit {

std::string read_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::optional<std::string> read_file_if_present(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file_text(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool make_socket_file(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict limit leaves room for the closing zero: with the 108 bytes Linux gives sun_path, a
  // path may have 107.
  if (path.native().size() >= sizeof(address.sun_path)) return false;
  std::copy(path.native().begin(), path.native().end(), address.sun_path);
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return false;
  // bind creates the file, and closing the socket does not remove it. A path that already exists
  // makes bind fail.
  const bool bound = ::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(socket_fd);
  return bound;
}

unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    ADD_FAILURE() << "cannot stat " << path;
    return 0;
  }
  // Drops the file type bits: 0100640 becomes 0640.
  return static_cast<unsigned>(info.st_mode & 07777);
}

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // Throws when the folder cannot be opened.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

long ended_process_id() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stream buffers copied from the test program.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace zib::testkit
