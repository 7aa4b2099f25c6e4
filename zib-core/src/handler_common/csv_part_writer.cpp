/*
 * Writes CSV rows into a series of size-limited part files, or appends a single line to a file in
 * place. CsvPartWriter::create opens part 1, write_row encodes a row and asks for the next part
 * when the limit would be passed, and commit gives the staged parts their final names. Staged
 * parts collect in staged_, newest at the back, while part 1 in Append mode is held in appended_.
 * bytes_in_part_ drives the split, and state_ decides whether rows are still taken.
 */
#include "handler_common/csv_part_writer.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "agent/csv.hpp"
#include "platform/fs/directory.hpp"
#include "platform/fs/fd_io.hpp"
#include "platform/fs/kept_file.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

// Falls back to "report" when the path has no usable name, as with "out/" or a stem that is not
// valid UTF-8. csv_part_path and remove_stale_parts both build on this, so the names written and
// the names deleted agree.
std::string part_stem(const std::filesystem::path& base) {
  if (!base.has_filename()) return "report";
  const std::string stem = base.stem().native();
  if (stem.empty() || !platform::is_valid_utf8(stem)) return "report";
  return stem;
}

platform::Expected<void, CliError> ensure_parent(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return {};
  if (auto made = platform::ensure_directory(parent, 0755); !made) {
    return Unexpected(CliError::io(std::move(made).error()));
  }
  return {};
}

// Deletes "{stem}.part-NNNN.csv" (N > last and N >= 2, at least four
// digits) beside base.
platform::Expected<void, CliError> remove_stale_parts(const std::filesystem::path& base, std::uint64_t last) {
  const std::string prefix = part_stem(base) + ".part-";
  std::filesystem::path folder = base.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return Unexpected(CliError::io(platform::io_error_from_errno(error.value(), "list " + folder.string())));
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().native();
    if (!platform::is_valid_utf8(name) || !name.starts_with(prefix) || !name.ends_with(".csv")) {
      continue;
    }
    // The prefix ends in '-', which ".csv" does not contain, so the two cannot overlap and this
    // length cannot wrap below zero.
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (middle.size() < 4) continue;
    bool digits = true;
    for (const char c : middle) digits = digits && c >= '0' && c <= '9';
    if (!digits) continue;
    std::uint64_t number = 0;
    for (const char c : middle) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    // Formatting the number again and comparing names keeps files that csv_part_path would not
    // produce: "00012" parses as 12 but formats as "0012". The same test rejects digit runs too
    // long for 64 bits, whose wrapped number prints differently. With last at 3, part 0003 stays
    // and part 0004 goes.
    if (number < 2 || number <= last || csv_part_path(base, number).filename() != it->path().filename()) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) {
      return Unexpected(CliError::io(platform::io_error_from_errno(errno, "delete " + it->path().string())));
    }
  }
  if (error) return Unexpected(CliError::io(platform::io_error_from_errno(error.value(), "list " + folder.string())));
  return {};
}

// Whether `path` may be written over: missing, or a regular file (and with
// CreateNew only missing).
platform::Expected<void, platform::IoError> check_part_name(const std::filesystem::path& path, CsvOpenMode mode) {
  struct stat info {};
  // lstat looks at the name itself, so a symbolic link is seen as a link, and a dangling one does
  // not pass for a missing file.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return Unexpected(platform::io_error_from_errno(errno, "stat " + path.string()));
  }
  if (mode == CsvOpenMode::CreateNew) return Unexpected(platform::io_error_from_errno(EEXIST, "create " + path.string()));
  if (S_ISLNK(info.st_mode)) return Unexpected(platform::kept_file_refusal(path.string(), "a symbolic link"));
  if (!S_ISREG(info.st_mode)) return Unexpected(platform::kept_file_refusal(path.string(), "not a regular file"));
  return {};
}

// A kept file opened for appending, and the size it had.
struct AppendedFile {
  platform::UniqueFd fd;
  std::uint64_t size = 0;
};

platform::Expected<AppendedFile, CliError> open_for_append(const std::filesystem::path& path) {
  auto fd = platform::open_kept_file(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (!fd) return Unexpected(CliError::io(std::move(fd).error()));
  struct stat info {};
  // Asking the open descriptor rather than the path gives the size of the very file that will be
  // written.
  if (::fstat(fd->get(), &info) != 0) {
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "stat " + path.string())));
  }
  return AppendedFile{std::move(fd).value(), static_cast<std::uint64_t>(info.st_size)};
}

// Writes `line` at the end of the file of `size` bytes; when it does not go
// in whole, the file is cut back to `size`.
platform::Expected<void, platform::IoError> append_whole(int fd, std::uint64_t size, std::string_view line,
                                                         const std::filesystem::path& path) {
  auto written = platform::write_all(fd, line, path.string());
  if (written) return {};
  platform::IoError error = std::move(written).error();
  // The note is added only when the cut succeeded; otherwise part of the line may remain in the
  // file.
  if (::ftruncate(fd, static_cast<off_t>(size)) == 0) error.message += "; the line was not added";
  return Unexpected(std::move(error));
}

platform::IoError writer_ended(const std::filesystem::path& base) {
  return platform::IoError{platform::IoErrorKind::Other,
                           "write " + base.string() + ": the file was already committed or failed"};
}

}  // namespace

std::string csv_field(std::string_view field) { return agent::csv_quote_field(field); }

std::string csv_line(std::span<const std::string> fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csv_field(fields[i]);
  }
  line += '\n';
  return line;
}

// Parts 0 and 1 are the base itself. For "out/sales.csv", part 2 is "out/sales.part-0002.csv";
// four digits is a minimum, so part 10000 takes five.
std::filesystem::path csv_part_path(const std::filesystem::path& base, std::uint64_t part_number) {
  if (part_number <= 1) return base;
  char number[32];
  std::snprintf(number, sizeof number, "%04llu", static_cast<unsigned long long>(part_number));
  return base.parent_path() / (part_stem(base) + ".part-" + number + ".csv");
}

CsvPartWriter::CsvPartWriter() = default;

platform::Expected<CsvPartWriter, CliError> CsvPartWriter::create(
    const std::filesystem::path& base, std::span<const std::string> header,
    CsvWriterOptions options) {
  if (auto parent = ensure_parent(base); !parent) return Unexpected(std::move(parent).error());
  CsvPartWriter writer;
  writer.base_ = base;
  writer.header_line_ = csv_line(header);
  writer.options_ = options;
  if (auto opened = writer.open_part(1); !opened) return Unexpected(std::move(opened).error());
  return writer;
}

platform::Expected<void, CliError> CsvPartWriter::open_part(std::uint64_t number) {
  const std::filesystem::path path = csv_part_path(base_, number);
  if (auto parent = ensure_parent(path); !parent) return Unexpected(std::move(parent).error());
  if (number == 1 && options_.mode == CsvOpenMode::Append) {
    auto opened = open_for_append(path);
    if (!opened) return Unexpected(std::move(opened).error());
    appended_ = std::move(opened->fd);
    bytes_in_part_ = opened->size;
    // A file with content is taken to have its header already, and its existing size counts
    // towards the part limit.
    if (bytes_in_part_ > 0) return {};
    return write_line(header_line_);
  }
  // A later part is always a fresh file; appending applies to part 1 only.
  const CsvOpenMode mode = options_.mode == CsvOpenMode::Append ? CsvOpenMode::Replace : options_.mode;
  if (auto usable = check_part_name(path, mode); !usable) return Unexpected(CliError::io(std::move(usable).error()));
  auto staged = platform::AtomicFileWriter::create(path, platform::FileSecrecy::Secret);
  if (!staged) return Unexpected(abandon(std::move(staged).error()));
  staged_.push_back(std::move(staged).value());
  bytes_in_part_ = 0;
  return write_line(header_line_);
}

platform::Expected<void, CliError> CsvPartWriter::write_line(std::string_view line) {
  // staged_ is empty after a commit and after abandon, so this check must come before back() is
  // used.
  if (state_ != State::Open) return Unexpected(CliError::io(writer_ended(base_)));
  if (part_number_ == 1 && appended_.valid()) {
    const std::filesystem::path path = csv_part_path(base_, 1);
    if (auto written = append_whole(appended_.get(), bytes_in_part_, line, path); !written) {
      return Unexpected(CliError::io(std::move(written).error()));
    }
  } else if (auto written = staged_.back().write(line); !written) {
    return Unexpected(abandon(std::move(written).error()));
  }
  bytes_in_part_ += line.size();
  return {};
}

// Ends the writer: with state_ at Failed, write_line and commit refuse from then on.
CliError CsvPartWriter::abandon(platform::IoError failure) {
  state_ = State::Failed;
  staged_.clear();  // each removes its temporary file
  failure.message += "; " + base_.string() + " was not written (its temporary files were removed)";
  return CliError::io(std::move(failure));
}

platform::Expected<void, CliError> CsvPartWriter::write_row(std::span<const std::string> fields) {
  const std::string line = csv_line(fields);
  const std::uint64_t header = header_line_.size();
  // Saturates instead of wrapping, so a sum past 64 bits cannot look small and slip under the
  // limit.
  const std::uint64_t after = bytes_in_part_ > UINT64_MAX - line.size()
                                  ? UINT64_MAX
                                  : bytes_in_part_ + line.size();
  // With a 100-byte limit, a 10-byte header and 95 bytes in the part, a 10-byte row gives 105 and
  // asks for a new part. A part holding just its header does not split, so a row longer than the
  // limit goes in whole instead of leaving a part without rows behind.
  if (bytes_in_part_ > header && after > options_.part_byte_limit) {
    if (auto next = open_part(part_number_ + 1); !next) return next;
    ++part_number_;
  }
  return write_line(line);
}

platform::Expected<void, CliError> CsvPartWriter::commit() {
  if (state_ == State::Committed) return {};
  if (state_ == State::Failed) return Unexpected(CliError::io(writer_ended(base_)));
  // The last part first, so that part 1 under its name tells a whole set.
  while (!staged_.empty()) {
    // With three staged parts, a failure on part 2 leaves part 3 under its final name, while parts
    // 2 and 1 are dropped.
    if (auto committed = staged_.back().commit(); !committed) return Unexpected(abandon(std::move(committed).error()));
    staged_.pop_back();
  }
  // From here the set counts as committed: an error from the close or the stale removal below is
  // returned once, and a second call reports success without trying either again.
  state_ = State::Committed;
  if (appended_.valid()) {
    if (const int error = appended_.close_now(); error != 0) {
      return Unexpected(CliError::io(platform::io_error_from_errno(error, "close " + base_.string())));
    }
  }
  // Old parts go only after every staged one has its name, so a failed commit does not delete
  // them. part_number_ is the last part of this run and so the bound for what counts as stale.
  if (options_.remove_stale_parts) return remove_stale_parts(base_, part_number_);
  return {};
}

platform::Expected<void, CliError> append_csv_line(const std::filesystem::path& path, std::string_view header_line,
                                                   std::string_view line) {
  if (auto parent = ensure_parent(path); !parent) return Unexpected(std::move(parent).error());
  auto opened = open_for_append(path);
  if (!opened) return Unexpected(std::move(opened).error());
  const std::uint64_t size = opened->size;
  // Header and first line go out as one text, so when a failed write is cut back the file is empty
  // again and the next call adds the header, rather than finding a header alone.
  const std::string text = size == 0 ? std::string(header_line) + std::string(line) : std::string(line);
  if (auto written = append_whole(opened->fd.get(), size, text, path); !written) {
    return Unexpected(CliError::io(std::move(written).error()));
  }
  if (const int error = opened->fd.close_now(); error != 0) {
    return Unexpected(CliError::io(platform::io_error_from_errno(error, "close " + path.string())));
  }
  return {};
}

}  // namespace zib::handler_common
