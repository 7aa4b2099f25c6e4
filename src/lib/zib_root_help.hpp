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
// syntax; the usage lines and examples are written for the set's example
// prefix `prefix`.
std::string render_zib_root_usage(std::string_view global_options, const std::string& prefix);

// The English root page for `prefix` as the help routing prints it.
std::string zib_root_help_page(const std::string& prefix);

// The Chinese root page for `prefix`, already passed through the dictionary.
std::string jov_zib_zh_root_page(const std::string& prefix);

}  // namespace zib::uni
