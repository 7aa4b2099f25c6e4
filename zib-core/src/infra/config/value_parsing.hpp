#pragma once

// Conversions of setting values given as text (config set, environment):
// white space at both ends is dropped before converting.

#include <cstdint>
#include <string_view>

#include "infra/result.hpp"

namespace zib::infra {

// "true", "1", "yes", "on" / "false", "0", "no", "off", ASCII case ignored.
// Error: "invalid boolean value '{value}': expected true/false".
Result<bool> parse_config_bool(std::string_view value);

// An optional "+" and decimal digits, greater than 0, at most 2^64-1.
// Error: "invalid value '{value}' for {key}: expected a positive integer".
Result<std::uint64_t> parse_positive_integer(std::string_view value, std::string_view key);

// An optional "+" and decimal digits, at most 4294967295 (0 allowed).
// Error: "invalid value '{value}' for {key}: expected an unsigned integer".
Result<std::uint32_t> parse_unsigned_integer(std::string_view value, std::string_view key);

// Trims Unicode white space and lowers ASCII letters, then accepts "aksk" or
// "unified". Error: "invalid jov-zib auth_mode '{value}': expected aksk or
// unified".
Result<std::string> normalize_jov_zib_auth_mode(std::string_view value);

// The same for the drive set, which also accepts "oauth". Error: "invalid
// Kelmor auth_mode '{value}': expected aksk, oauth, or unified".
Result<std::string> normalize_kelmor_auth_mode(std::string_view value);

}  // namespace zib::infra
