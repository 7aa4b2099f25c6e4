#pragma once

// The "*" pattern of --include, --exclude and --name over drive paths.

#include <optional>
#include <string>
#include <string_view>

namespace zib::kelmor::handler {

using Pattern = std::optional<std::string>;

// "*" matches any run of bytes, "?" is a literal byte; a pattern without
// "*" matches anywhere in the subject.
bool wildcard_match(std::string_view pattern, std::string_view subject);
// Excluded paths fail; with an include pattern only matching paths pass.
bool passes_include_exclude(std::string_view subject, const Pattern& include,
                            const Pattern& exclude);

}  // namespace zib::kelmor::handler
