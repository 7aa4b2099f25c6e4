#include "zib/src/handler/checkpoint/restore_manifest.hpp"

#include <utility>

namespace zib::jovzib::handler {

HandlerResult<std::string> manifest_line_key(std::string_view line, std::string_view bucket) {
  if (!is_remote_text(line)) return std::string(line);
  auto uri = parse_zib_uri(line, false);
  if (!uri) return platform::Unexpected(std::move(uri).error());
  if (uri->bucket != bucket) {
    return platform::Unexpected(
        agent::CliError::validation("manifest object '" + std::string(line) + "' belongs to a different bucket"));
  }
  return std::move(*uri->key);
}

}  // namespace zib::jovzib::handler
