/*
 * Reads a settings file in one bounded step and hands back either valid UTF-8 or a bare error
 * text.
 */
#include "infra/secrets/text_file.hpp"

#include "infra/secrets/private_files.hpp"
#include "platform/fs/regular_file.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::infra {

platform::Expected<std::string, std::string> read_text_file(const std::filesystem::path& path) {
  auto content = platform::read_regular_file(path, kMaxSettingsFileBytes);
  // Only the system's text is passed on, without the path, so a caller that wants the file named
  // must add it.
  if (!content) return platform::Unexpected(system_error_text(content.error()));
  if (!platform::is_valid_utf8(*content)) {
    return platform::Unexpected(std::string("stream did not contain valid UTF-8"));
  }
  return std::move(*content);
}

}  // namespace zib::infra
