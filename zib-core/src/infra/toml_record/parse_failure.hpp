#pragma once

// The message of a configuration or credentials file that does not parse.
// The reader's own detail stays out of it, except for a document nested too
// deeply: that refusal names the line and column where the nesting went too
// far, so the user can find it in a file that otherwise looks fine.

#include <filesystem>
#include <string>
#include <string_view>

namespace zib::infra {

// `kind` is "config" or "credentials"; `detail` is the reader's error text.
std::string settings_parse_failure(std::string_view kind, const std::filesystem::path& path,
                                   std::string_view detail);

}  // namespace zib::infra
