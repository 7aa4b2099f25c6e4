/*
 * Connects the public help call to the renderer by resolving the path into a command chain first.
 */
#include "platform/cli/help.hpp"

#include "platform/cli/help_render.hpp"

namespace zib::platform::cli {

std::string render_help(const CommandDef& root, const std::vector<std::string>& path,
                        HelpStyle style) {
  return help_text(CommandChain::resolve(root, path), style);
}

}  // namespace zib::platform::cli
