#pragma once

// The compatibility set's root pages: the fixed English page, rewritten for
// the set's example prefix, and the Chinese page.

#include <string>
#include <string_view>

namespace zib::uni {

// The built-in English page, for the program name "zib-cli".
std::string_view zib_cli_root_help_text();

// The English page for the set's example prefix `prefix`.
std::string render_zib_cli_root_help(const std::string& prefix);

// The Chinese page for `prefix`, already passed through the dictionary.
std::string zib_cli_zh_root_page(const std::string& prefix);

}  // namespace zib::uni
