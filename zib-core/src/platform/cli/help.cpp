#include "platform/cli/help.hpp"

#include "platform/cli/help_render.hpp"

namespace zib::platform::cli {

std::string render_help(const CommandDef& root, const std::vector<std::string>& path,
                        HelpStyle style) {
  return help_text(CommandChain::resolve(root, path), style);
}

std::string render_usage(const CommandDef& root, const std::vector<std::string>& path) {
  return usage_text(CommandChain::resolve(root, path));
}

std::string render_version(const CommandDef& root, const std::vector<std::string>& path) {
  return version_text(CommandChain::resolve(root, path));
}

bool long_help_differs(const CommandDef& root, const std::vector<std::string>& path) {
  return has_distinct_long_help(CommandChain::resolve(root, path));
}

}  // namespace zib::platform::cli
