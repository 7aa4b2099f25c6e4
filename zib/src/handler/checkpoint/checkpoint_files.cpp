#include "zib/src/handler/checkpoint/checkpoint_files.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "handler_common/checkpoint_file.hpp"
#include "handler_common/task_hash.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

CliError io_error(int error_number, const std::filesystem::path& path, std::string_view what) {
  return CliError::io(platform::io_error_from_errno(error_number,
                                                    std::string(what) + " " + path.string()));
}

}  // namespace

std::string upload_options_fingerprint(const UploadOptions& options) {
  handler_common::TaskHasher hasher;
  hasher.optional_text(options.content_type)
      .optional_text(options.storage_class)
      .optional_text(options.acl)
      .u64(options.meta.size());
  for (const auto& [key, value] : options.meta) hasher.text(key).text(value);
  return hasher.hex();
}

platform::Expected<SourceVersion, CliError> file_mtime_nanos(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return Unexpected(io_error(errno, file, "stat"));
  if (info.st_mtim.tv_sec < 0) {
    return Unexpected(CliError::validation("invalid file mtime: second time provided was later "
                                           "than self"));
  }
  const unsigned __int128 nanos =
      static_cast<unsigned __int128>(info.st_mtim.tv_sec) * 1'000'000'000u +
      static_cast<unsigned __int128>(info.st_mtim.tv_nsec);
  return SourceVersion{static_cast<std::uint64_t>(nanos >> 64), static_cast<std::uint64_t>(nanos)};
}

std::string copy_checkpoint_identity(std::string_view source, std::string_view etag) {
  return "copy:" + std::string(source) + ":" + std::string(etag);
}

std::uint64_t remote_copy_fingerprint(std::string_view source, std::string_view etag,
                                      const std::optional<std::string>& last_modified) {
  handler_common::TaskHasher hasher;
  hasher.text(source).text(etag).optional_text(last_modified);
  return hasher.finish();
}

std::uint64_t checkpoint_task_hash(agent::CommandSetKind command_set, const CheckpointTask& task) {
  handler_common::TaskHasher hasher;
  hasher.text(agent::set_word(command_set))
      .text(task.source)
      .text(task.bucket)
      .text(task.key)
      .u64(task.source_size)
      .u128(task.source_version.high, task.source_version.low)
      .u64(task.part_size)
      .text(task.options_fingerprint)
      .text(task.profile)
      .text(task.service_endpoint);
  return hasher.finish();
}

std::filesystem::path checkpoint_dir(const std::optional<std::string>& dir,
                                     agent::CommandSetKind command_set) {
  const std::string chosen =
      dir ? *dir : scope_default_dir(kDefaultCheckpointDir, kDefaultCheckpointDir, command_set);
  return expand_home_path(chosen);
}

std::filesystem::path checkpoint_file_path(const std::optional<std::string>& dir, agent::CommandSetKind command_set,
                                           const CheckpointTask& task) {
  return checkpoint_dir(dir, command_set) /
         ("cp-upload-" + handler_common::hash_hex16(checkpoint_task_hash(command_set, task)) + ".json");
}

platform::Expected<std::filesystem::path, CliError> upload_checkpoint_path(
    const std::optional<std::string>& dir, agent::CommandSetKind command_set, const CheckpointTask& task) {
  const auto folder = checkpoint_dir(dir, command_set);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Unexpected(io_error(ec.value(), folder, "create directory"));
  return checkpoint_file_path(dir, command_set, task);
}

platform::Expected<handler_common::CheckpointLock, CliError> acquire_checkpoint_lock(
    const std::filesystem::path& checkpoint) {
  return handler_common::CheckpointLock::acquire(checkpoint);
}

platform::Expected<std::optional<domain::Checkpoint>, CliError> load_checkpoint(
    const std::filesystem::path& checkpoint) {
  auto read = handler_common::read_checkpoint_file(checkpoint);
  if (!read) return Unexpected(std::move(read).error());
  if (!*read) return std::optional<domain::Checkpoint>{};
  const std::string& text = **read;
  if (!platform::is_valid_utf8(text)) {
    return Unexpected(CliError::io(
        {platform::IoErrorKind::InvalidData,
         handler_common::damaged_checkpoint_text(checkpoint, "stream did not contain valid UTF-8")}));
  }
  auto record = domain::read_checkpoint(text);
  if (!record) {
    platform::JsonError error = std::move(record).error();
    error.message = handler_common::damaged_checkpoint_text(checkpoint, error.message);
    return Unexpected(CliError::json(std::move(error)));
  }
  return std::optional<domain::Checkpoint>(std::move(*record));
}

platform::Expected<void, CliError> save_checkpoint_atomic(const std::filesystem::path& checkpoint,
                                                          const domain::Checkpoint& record) {
  auto text = domain::write_checkpoint(record);
  if (!text) return Unexpected(CliError::json(std::move(text).error()));
  return handler_common::save_checkpoint_text(checkpoint, *text);
}

}  // namespace zib::jovzib::handler
