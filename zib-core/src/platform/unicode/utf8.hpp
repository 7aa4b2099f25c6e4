#pragma once

// UTF-8 checks shared by every layer that takes text from outside
// (environment, files, services).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zib::platform {

// True when the bytes are well-formed UTF-8: shortest forms only, no
// surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD, one
// replacement per maximal ill-formed subpart.
std::string replace_invalid_utf8(std::string_view bytes);

// Decodes the scalar value that starts at `offset` and advances `offset`
// past it; nullopt (and `offset` unchanged) at an ill-formed sequence.
std::optional<char32_t> decode_utf8_scalar(std::string_view bytes, std::size_t& offset);

// Appends the UTF-8 encoding of a scalar value.
void append_utf8(std::string& out, char32_t scalar);

}  // namespace zib::platform
