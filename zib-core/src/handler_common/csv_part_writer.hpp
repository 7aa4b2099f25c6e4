#pragma once

// CSV files that split into numbered parts: part 1 is the path asked for,
// part N (N >= 2) is "{stem}.part-{N:04}.csv" beside it. Every part begins
// with the header line, a line is never split, and each line goes to the
// file with one write. Files are never opened through a symbolic link.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::handler_common {

inline constexpr std::uint64_t kCsvPartByteLimit = 52'428'800;  // 50 MiB

// How a part file is opened.
enum class CsvOpenMode {
  // Must not exist yet (generated names in a shared folder).
  CreateNew,
  // Created or truncated (a path the user named).
  Replace,
  // Created or appended to; the header is written only into an empty file.
  Append,
};

struct CsvWriterOptions {
  CsvOpenMode mode = CsvOpenMode::Replace;
  std::uint64_t part_byte_limit = kCsvPartByteLimit;
  // Delete "{stem}.part-NNNN.csv" files of an earlier run before writing.
  bool remove_stale_parts = false;
};

// The quoted field and the encoded line (fields joined by ",", then "\n").
std::string csv_field(std::string_view field);
std::string csv_line(std::span<const std::string> fields);

// The path of part `part_number` of `base`.
std::filesystem::path csv_part_path(const std::filesystem::path& base,
                                    std::uint64_t part_number);

class CsvPartWriter {
 public:
  static platform::Expected<CsvPartWriter, agent::CliError> create(
      const std::filesystem::path& base, std::span<const std::string> header,
      CsvWriterOptions options = {});

  // Writes one row, opening the next part first when the row would take the
  // current one past the limit and it already holds a row.
  platform::Expected<void, agent::CliError> write_row(std::span<const std::string> fields);

  std::uint64_t part_number() const { return part_number_; }
  std::uint64_t bytes_in_part() const { return bytes_in_part_; }
  const std::filesystem::path& base_path() const { return base_; }

 private:
  CsvPartWriter() = default;

  std::filesystem::path base_;
  std::string header_line_;
  CsvWriterOptions options_;
  platform::UniqueFd file_;
  std::uint64_t part_number_ = 1;
  std::uint64_t bytes_in_part_ = 0;
};

// Opens one part (creating its folder) and writes the header when the file
// is empty; gives the file and its size in bytes.
struct OpenedCsvPart {
  platform::UniqueFd file;
  std::uint64_t bytes = 0;
};
platform::Expected<OpenedCsvPart, agent::CliError> open_csv_part(
    const std::filesystem::path& base, std::uint64_t part_number, std::string_view header_line,
    CsvOpenMode mode);

}  // namespace zib::handler_common
