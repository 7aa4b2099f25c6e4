#pragma once

// The object-storage set's root pages: the English page built around the
// fixed global-options block, and the Chinese page. Both list the set's
// top-level command table by category.

#include <string>
#include <string_view>

namespace zib::uni {

// The 21 lines of the English global-options block, each ended by a line
// feed.
std::string_view zib_global_options_block();

// The English root page with `global_options` placed after the target
// syntax; the examples use the set's example prefix.
std::string render_zib_root_usage(std::string_view global_options);

// The English root page as the help routing prints it.
std::string zib_root_help_page();

// The Chinese root page, already passed through the dictionary.
std::string jov_zib_zh_root_page();

}  // namespace zib::uni
