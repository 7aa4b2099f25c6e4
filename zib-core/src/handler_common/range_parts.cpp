/*
 * Splits a download into numbered byte ranges, derives the paths their part files use, and joins
 * those files into the destination. The planned numbers and the base path together determine each
 * part's path, so planning, fetching and joining must use the same base and numbers. Nothing is
 * kept between calls: a rerun finds earlier parts because the same inputs give the same paths.
 */
#include "handler_common/range_parts.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "handler_common/companion_folders.hpp"
#include "handler_common/home_path.hpp"
#include "handler_common/task_hash.hpp"
#include "platform/fs/fd_io.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string usable_file_name(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  // A path ending in a slash, such as "/data/", has an empty file name and so takes the fallback.
  if (name.empty() || name == "." || name == ".." || !platform::is_valid_utf8(name)) {
    return "download";
  }
  return name;
}

}  // namespace

std::vector<RangePart> plan_range_parts(std::uint64_t size, std::uint64_t part_size) {
  std::vector<RangePart> parts;
  // A zero part size would never advance the offset below, so it yields no parts, just as an empty
  // file does.
  if (size == 0 || part_size == 0) return parts;
  std::uint32_t number = 1;
  for (std::uint64_t offset = 0; offset < size; offset += part_size, ++number) {
    // The minimum trims the last part: size 10 with part size 4 gives lengths 4, 4 and 2 at
    // offsets 0, 4 and 8.
    parts.push_back(RangePart{number, offset, std::min(part_size, size - offset)});
  }
  return parts;
}

std::filesystem::path range_base_path(const std::filesystem::path& destination,
                                      std::string_view source, std::uint64_t size,
                                      std::string_view marker) {
  TaskHasher hasher;
  // The size is hashed too, so a source whose size has changed gets another base path and does not
  // pick up the old parts.
  hasher.text(source).u64(size).text(path_to_text(destination));
  const std::string digits = hasher.hex();
  // Room for the longest ending a range file adds: ".range-" and a part
  // number of up to ten digits.
  constexpr std::size_t kLongestEnding = 17;
  return destination.parent_path() /
         (name_fitted_for_companions(usable_file_name(destination), marker.size() + digits.size() + kLongestEnding) +
          std::string(marker) + digits);
}

std::filesystem::path range_part_path(const std::filesystem::path& base, std::uint32_t number) {
  return base.parent_path() / (usable_file_name(base) + ".part-" + std::to_string(number));
}

platform::Expected<void, CliError> assemble_range_parts(const std::filesystem::path& base,
                                                        const std::filesystem::path& destination,
                                                        std::span<const RangePart> parts) {
  platform::UniqueFd out(
      ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!out.valid()) return Unexpected(CliError::io_errno(errno, "create " + destination.string()));
  std::string buffer(1 << 20, '\0');
  // Only the part numbers are used here, not the offsets, so the caller must pass the parts in
  // file order.
  for (const RangePart& part : parts) {
    const std::filesystem::path path = range_part_path(base, part.number);
    platform::UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return Unexpected(CliError::io_errno(errno, "open " + path.string()));
    while (true) {
      const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Unexpected(CliError::io_errno(errno, "read " + path.string()));
      if (got == 0) break;
      if (auto written = platform::write_all(
              out.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)),
              destination.string());
          !written) {
        return Unexpected(CliError::io(std::move(written).error()));
      }
    }
  }
  // Some file systems report a failed write only at close, so the result is checked before success
  // is returned.
  if (const int error = out.close_now(); error != 0) {
    return Unexpected(CliError::io_errno(error, "close " + destination.string()));
  }
  return {};
}


}  // namespace zib::handler_common
