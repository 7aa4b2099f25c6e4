#pragma once

// CSV files that split into numbered parts: part 1 is the path asked for,
// part N (N >= 2) is "{stem}.part-{N:04}.csv" beside it. Every part begins
// with the header line, a line is never split, and each line goes to the
// file with one write. A fresh or replaced part is written under a
// temporary name in its own folder and takes its name only on commit(), so
// a file cut short (a full disk, a failed run) never stands under the name
// of a report; a part that is appended to loses a line it could not take
// whole. Files are never opened through a symbolic link, and nothing but a
// regular file is written under a part's name.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/atomic_file.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::handler_common {

inline constexpr std::uint64_t kCsvPartByteLimit = 52'428'800;  // 50 MiB

// How a part file is opened.
enum class CsvOpenMode {
  // Must not exist yet (generated names in a shared folder).
  CreateNew,
  // Created or replaced (a path the user named).
  Replace,
  // Part 1 created or appended to in place; the header is written only
  // into an empty file.
  Append,
};

struct CsvWriterOptions {
  CsvOpenMode mode = CsvOpenMode::Replace;
  std::uint64_t part_byte_limit = kCsvPartByteLimit;
  // Delete the "{stem}.part-NNNN.csv" files of an earlier run that this
  // one did not write over, on commit.
  bool remove_stale_parts = false;
};

// The quoted field and the encoded line (fields joined by ",", then "\n").
std::string csv_field(std::string_view field);
std::string csv_line(std::span<const std::string> fields);

// The path of part `part_number` of `base`.
std::filesystem::path csv_part_path(const std::filesystem::path& base,
                                    std::uint64_t part_number);

// Parts that were not committed leave no file behind: a writer dropped
// before commit() removes its temporary files.
class CsvPartWriter {
 public:
  // Refuses a base name that holds something other than a regular file (a
  // link, a FIFO, a folder), and with CreateNew one that exists.
  static platform::Expected<CsvPartWriter, agent::CliError> create(
      const std::filesystem::path& base, std::span<const std::string> header,
      CsvWriterOptions options = {});

  // Writes one row, opening the next part first when the row would take the
  // current one past the limit and it already holds a row. A row that cannot
  // be written ends the writer: its temporary files are removed, and the
  // error says that the file was not written.
  platform::Expected<void, agent::CliError> write_row(std::span<const std::string> fields);

  // Gives every part its name (part 1 last) and removes stale parts. After
  // a failure the parts not yet renamed are removed. Once committed, rows
  // are refused and a further commit does nothing.
  platform::Expected<void, agent::CliError> commit();

  std::uint64_t part_number() const { return part_number_; }
  std::uint64_t bytes_in_part() const { return bytes_in_part_; }

 private:
  CsvPartWriter();

  platform::Expected<void, agent::CliError> open_part(std::uint64_t number);
  platform::Expected<void, agent::CliError> write_line(std::string_view line);
  // Drops every part not yet committed and gives the error of `failure`.
  agent::CliError abandon(platform::IoError failure);

  std::filesystem::path base_;
  std::string header_line_;
  CsvWriterOptions options_;
  // Part 1 of Append mode, written in place.
  platform::UniqueFd appended_;
  // The parts written under temporary names, part 1 (unless appended)
  // first.
  std::vector<platform::AtomicFileWriter> staged_;
  enum class State { Open, Committed, Failed };
  State state_ = State::Open;
  std::uint64_t part_number_ = 1;
  std::uint64_t bytes_in_part_ = 0;
};

// Appends one line to the CSV file `path` in place (creating the file and
// its folder, the header first into an empty file). A line the file cannot
// take whole is cut off again, so the file keeps only whole lines.
platform::Expected<void, agent::CliError> append_csv_line(const std::filesystem::path& path,
                                                          std::string_view header_line, std::string_view line);

}  // namespace zib::handler_common
