#pragma once

// The object-storage set's root pages: the English page built around the
// fixed global-options block, and the Chinese page. Both list the set's
// top-level command table by category.

#include <string>

namespace zib::uni {

// The English root page for `prefix` as the help routing prints it: the
// fixed global-options block placed after the target syntax, the usage
// lines and examples written for the set's example prefix `prefix`.
std::string zib_root_help_page(const std::string& prefix);

// The Chinese root page for `prefix`, already passed through the dictionary.
std::string jov_zib_zh_root_page(const std::string& prefix);

}  // namespace zib::uni
