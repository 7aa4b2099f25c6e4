#pragma once

// Request identifiers: the system's own (a new ULID per envelope) and the
// check that every service request id passes before it is recorded or shown.

#include <optional>
#include <string>
#include <string_view>

namespace zib::agent {

// A new ULID: 26 upper-case Crockford base32 characters.
std::string new_request_id();

// The id trimmed of Unicode white space; nullopt when the result is empty,
// longer than 256 scalar values, holds a control character (U+0000-U+001F,
// U+007F-U+009F) or is not valid UTF-8.
std::optional<std::string> sanitize_request_id(std::string_view id);

}  // namespace zib::agent
