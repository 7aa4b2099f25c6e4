#include "handler_common/integrity.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "handler_common/home_path.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::handler_common {

using agent::CliError;
using platform::Unexpected;

std::uint64_t crc64_checksum(std::string_view data) { return platform::crc64(data); }

platform::Expected<std::uint64_t, CliError> crc64_of_file(const std::filesystem::path& path) {
  platform::UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) {
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "open " + path.string())));
  }
  std::string buffer(1 << 20, '\0');
  std::uint64_t crc = 0;
  while (true) {
    const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return Unexpected(CliError::io(platform::io_error_from_errno(errno, "read " + path.string())));
    }
    if (got == 0) return crc;
    crc = platform::crc64(std::string_view(buffer.data(), static_cast<std::size_t>(got)), crc);
  }
}

platform::Expected<void, CliError> check_download_length(const std::filesystem::path& destination,
                                                         std::uint64_t expected,
                                                         std::uint64_t actual) {
  if (expected == actual) return {};
  return Unexpected(CliError::transfer_failed(
      "download length mismatch for '" + path_to_text(destination) +
      "': expected=" + std::to_string(expected) + ", actual=" + std::to_string(actual)));
}

platform::Expected<void, CliError> check_crc64(std::uint64_t remote, std::uint64_t local,
                                               std::string_view label) {
  if (remote == 0 || remote == local) return {};
  return Unexpected(CliError::transfer_failed(std::string(label) +
                                              " CRC64 mismatch: local=" + std::to_string(local) +
                                              ", remote=" + std::to_string(remote)));
}

}  // namespace zib::handler_common
