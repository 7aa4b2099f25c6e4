#include "handler_common/csv_part_writer.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "agent/csv.hpp"
#include "platform/fs/directory.hpp"
#include "platform/fs/fd_io.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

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

// Deletes "{stem}.part-NNNN.csv" (N >= 2, at least four digits) beside base.
platform::Expected<void, CliError> remove_stale_parts(const std::filesystem::path& base) {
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
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (middle.size() < 4) continue;
    bool digits = true;
    for (const char c : middle) digits = digits && c >= '0' && c <= '9';
    if (!digits) continue;
    std::uint64_t number = 0;
    for (const char c : middle) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    if (number < 2 || csv_part_path(base, number).filename() != it->path().filename()) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) {
      return Unexpected(CliError::io(platform::io_error_from_errno(errno, "delete " + it->path().string())));
    }
  }
  if (error) return Unexpected(CliError::io(platform::io_error_from_errno(error.value(), "list " + folder.string())));
  return {};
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

std::filesystem::path csv_part_path(const std::filesystem::path& base, std::uint64_t part_number) {
  if (part_number <= 1) return base;
  char number[32];
  std::snprintf(number, sizeof number, "%04llu", static_cast<unsigned long long>(part_number));
  return base.parent_path() / (part_stem(base) + ".part-" + number + ".csv");
}

platform::Expected<OpenedCsvPart, CliError> open_csv_part(const std::filesystem::path& base,
                                                          std::uint64_t part_number,
                                                          std::string_view header_line,
                                                          CsvOpenMode mode) {
  const std::filesystem::path path = csv_part_path(base, part_number);
  if (auto parent = ensure_parent(path); !parent) return Unexpected(std::move(parent).error());
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  switch (mode) {
    case CsvOpenMode::CreateNew: flags |= O_EXCL; break;
    case CsvOpenMode::Replace: flags |= O_TRUNC; break;
    case CsvOpenMode::Append: flags |= O_APPEND; break;
  }
  OpenedCsvPart part;
  part.file = platform::UniqueFd(::open(path.c_str(), flags, 0600));
  if (!part.file.valid()) {
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "create " + path.string())));
  }
  struct stat info {};
  if (::fstat(part.file.get(), &info) != 0) {
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "stat " + path.string())));
  }
  if (info.st_size > 0) {
    part.bytes = static_cast<std::uint64_t>(info.st_size);
    return part;
  }
  if (auto written = platform::write_all(part.file.get(), header_line, path.string()); !written) {
    return Unexpected(CliError::io(std::move(written).error()));
  }
  part.bytes = header_line.size();
  return part;
}

platform::Expected<CsvPartWriter, CliError> CsvPartWriter::create(
    const std::filesystem::path& base, std::span<const std::string> header,
    CsvWriterOptions options) {
  if (auto parent = ensure_parent(base); !parent) return Unexpected(std::move(parent).error());
  if (options.remove_stale_parts) {
    if (auto removed = remove_stale_parts(base); !removed) {
      return Unexpected(std::move(removed).error());
    }
  }
  CsvPartWriter writer;
  writer.base_ = base;
  writer.header_line_ = csv_line(header);
  writer.options_ = options;
  auto part = open_csv_part(base, 1, writer.header_line_, options.mode);
  if (!part) return Unexpected(std::move(part).error());
  writer.file_ = std::move(part->file);
  writer.bytes_in_part_ = part->bytes;
  return writer;
}

platform::Expected<void, CliError> CsvPartWriter::write_row(std::span<const std::string> fields) {
  const std::string line = csv_line(fields);
  const std::uint64_t header = header_line_.size();
  const std::uint64_t after = bytes_in_part_ > UINT64_MAX - line.size()
                                  ? UINT64_MAX
                                  : bytes_in_part_ + line.size();
  if (bytes_in_part_ > header && after > options_.part_byte_limit) {
    // A later part is always a fresh file; appending applies to part 1 only.
    const CsvOpenMode mode =
        options_.mode == CsvOpenMode::Append ? CsvOpenMode::Replace : options_.mode;
    auto next = open_csv_part(base_, part_number_ + 1, header_line_, mode);
    if (!next) return Unexpected(std::move(next).error());
    ++part_number_;
    file_ = std::move(next->file);
    bytes_in_part_ = next->bytes;
  }
  const std::filesystem::path path = csv_part_path(base_, part_number_);
  if (auto written = platform::write_all(file_.get(), line, path.string()); !written) {
    return Unexpected(CliError::io(std::move(written).error()));
  }
  bytes_in_part_ += line.size();
  return {};
}

}  // namespace zib::handler_common
