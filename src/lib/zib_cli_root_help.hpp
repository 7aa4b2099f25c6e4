#pragma once

// The compatibility set's root pages: the fixed English page, rewritten for
// the set's example prefix, and the Chinese page.

#include <string>
#include <string_view>

namespace zib::uni {

// The built-in English page, for the program name "zib-cli".
std::string_view zib_cli_root_help_text();

// The English page for the current example prefix
// (JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX, default "zib-cli").
std::string render_zib_cli_root_help();

// The Chinese page, already passed through the dictionary.
std::string zib_cli_zh_root_page();

}  // namespace zib::uni
