/*
 * Settles where a transfer lands and passes the part files of a ranged download on to
 * handler_common. For uploads and copies, the target's path text decides the outcome: a file path
 * is written as given, while a folder or space root takes the source's last name, which must be
 * present and, for a local source, valid UTF-8. Downloads apply the same idea to the local side,
 * where an existing directory also counts as a folder. Failures come back as CliError values, so
 * callers must test a result before reading it.
 */
#include "kelmor/src/handler/targets/local_paths.hpp"

#include <algorithm>
#include <system_error>

#include "platform/io/io_error.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::handler {

namespace hc = handler_common;

namespace {

using agent::CliError;
using platform::Unexpected;

// Gives the whole text when there is no slash and an empty string when the path ends in one.
// Callers check is_file_path first, so the name they get is not empty.
std::string last_segment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The path inside the space that an upload of `file_name` to `target` writes.
std::string upload_path_for(const KelmorUri& target, std::string_view file_name) {
  // A path that is empty or ends in "/" stands for a folder and gets the name appended: "docs/"
  // with "a.txt" gives "docs/a.txt", and a space root gives plain "a.txt".
  if (is_file_path(target)) return target.path;
  return target.path + std::string(file_name);
}

}  // namespace

platform::Expected<std::string, CliError> normalize_local_path(const std::filesystem::path& path) {
  if (!platform::is_valid_utf8(path.native())) {
    return Unexpected(CliError::validation("local path contains non-UTF-8 characters"));
  }
  std::string text = path.native();
  // Replacing byte by byte keeps the text valid UTF-8, because the backslash byte never occurs
  // inside a multi-byte sequence.
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

platform::Expected<platform::LocalTree, CliError> list_local_files(const std::filesystem::path& dir) {
  auto tree = platform::walk_local_tree(dir);
  if (!tree) return Unexpected(CliError::io(std::move(tree).error()));
  return std::move(*tree);
}

std::uint64_t non_negative_count(std::int64_t size) {
  // The sign is tested before the cast, since -1 cast to an unsigned 64-bit value would become
  // 2^64 - 1.
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

platform::Expected<std::filesystem::path, CliError> local_download_path(
    const std::filesystem::path& destination, const KelmorUri& source) {
  const std::string& text = destination.native();
  std::error_code error;
  // With the error_code overload a path that does not exist yet gives false instead of throwing,
  // so it is taken as the name of the file to write. Empty text, a trailing "/" and an existing
  // directory go on to borrow the source's name.
  if (!text.empty() && !text.ends_with('/') && !std::filesystem::is_directory(destination, error)) {
    return destination;
  }
  // From here the name has to come from the source, so a source that names a folder or a space
  // root cannot be used.
  if (!is_file_path(source)) {
    return Unexpected(CliError::validation("source URI does not include file name"));
  }
  // "out/" and "docs/a.txt" give "out/a.txt"; an empty destination gives the relative path
  // "a.txt".
  return destination / last_segment(source.path);
}

platform::Expected<std::string, CliError> remote_upload_path(
    const KelmorUri& target, const std::filesystem::path& local_source) {
  const std::string name = local_source.filename().native();
  // filename() is empty for a path that ends in a separator, such as "dir/", so that case is
  // refused here too.
  if (name.empty() || !platform::is_valid_utf8(name)) {
    return Unexpected(CliError::validation("source file name is not valid UTF-8"));
  }
  return upload_path_for(target, name);
}

platform::Expected<std::string, CliError> resolve_remote_copy_destination(
    const KelmorUri& destination, const KelmorUri& source) {
  if (!is_file_path(source)) {
    return Unexpected(CliError::validation("source URI '" + format_kelmor_uri(source) +
                                           "' does not include a file name"));
  }
  std::string path = upload_path_for(destination, last_segment(source.path));
  // The comparison uses the resolved path, which catches a copy into the source's own folder:
  // "a/b.txt" copied to "a/" resolves to "a/b.txt" again.
  if (destination.instance == source.instance && destination.space == source.space &&
      path == source.path) {
    return Unexpected(
        CliError::validation("source and destination resolve to the same Kelmor file"));
  }
  return path;
}

platform::Expected<std::string, CliError> resolve_upload_destination(std::string_view source,
                                                                    std::string_view destination,
                                                                    bool recursive) {
  // A recursive transfer has no single file name to add, and a local destination is not a URI, so
  // both pass through unparsed.
  if (recursive || !is_remote_text(destination)) return std::string(destination);
  auto target = parse_kelmor_uri(destination, false);
  if (!target) return Unexpected(std::move(target).error());
  std::string path;
  if (!is_remote_text(source)) {
    const std::string name = std::filesystem::path(std::string(source)).filename().native();
    if (name.empty() || !platform::is_valid_utf8(name)) {
      return Unexpected(CliError::validation("source path '" + std::string(source) +
                                             "' does not include a valid file name"));
    }
    // The name was checked above because upload_path_for appends it without looking at it.
    path = upload_path_for(*target, name);
  } else {
    auto remote = parse_kelmor_file_uri(source);
    if (!remote) return Unexpected(std::move(remote).error());
    // A remote source shares the rules of a plain copy, including the refusal to write a file onto
    // itself.
    auto copied = resolve_remote_copy_destination(*target, *remote);
    if (!copied) return copied;
    path = std::move(copied).value();
  }
  return format_kelmor_uri(KelmorUri{target->instance, target->space, path});
}

std::string format_transfer_identity(std::string_view operation, std::string_view source,
                                     const std::optional<std::string>& destination) {
  return std::string(operation) + "|" + std::string(source) + "|" + destination.value_or("");
}

std::string format_upload_uri(std::string_view instance, std::string_view space,
                              std::string_view path, std::string_view upload_id) {
  return format_kelmor_uri(KelmorUri{std::string(instance), std::string(space), std::string(path)}) +
         "?uploadId=" + std::string(upload_id);
}

std::filesystem::path range_download_dir(const std::filesystem::path& destination,
                                         std::string_view source, std::uint64_t size) {
  return hc::range_base_path(destination, source, size, kRangeMarker);
}

std::filesystem::path range_part_path(const std::filesystem::path& base, std::uint32_t number) {
  return hc::range_part_path(base, number);
}

platform::Expected<void, CliError> assemble_range_parts(const std::filesystem::path& base,
                                                        const std::filesystem::path& destination,
                                                        std::span<const RangePart> parts) {
  return hc::assemble_range_parts(base, destination, parts);
}

}  // namespace zib::kelmor::handler
