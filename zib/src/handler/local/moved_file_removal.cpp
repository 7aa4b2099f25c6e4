/*
 * Removes the source of a move through HeldSourceFile, which gets the root and the identity of the
 * file sent, and sorts its failures into a refusal or a plain I/O error.
 */
#include "zib/src/handler/local/moved_file_removal.hpp"

#include <utility>

#include "platform/fs/held_source_file.hpp"
#include "zib/src/handler/local/local_paths.hpp"

namespace zib::jovzib::handler {

platform::Expected<void, agent::CliError> remove_moved_local_file(const std::filesystem::path& root,
                                                                  const std::string& source,
                                                                  std::optional<platform::FileIdentity> sent) {
  auto removed = platform::HeldSourceFile::remove_beneath_if_same(root, std::filesystem::path(source), sent);
  if (removed) return {};
  return platform::Unexpected(moved_source_removal_error(source, std::move(removed).error()));
}

agent::CliError moved_source_removal_error(std::string_view source, platform::IoError error) {
  // Tested before the error is moved away below; the refusal names only `source` and drops the
  // details of `error`.
  if (error.kind == platform::IoErrorKind::InvalidInput) return refused_source_delete(source);
  return agent::CliError::io(std::move(error));
}

}  // namespace zib::jovzib::handler
