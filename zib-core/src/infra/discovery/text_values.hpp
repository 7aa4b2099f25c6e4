#pragma once

// Small readers of the text values discovery takes from settings and the
// environment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib::infra {

// Without Unicode white space at either end.
std::string_view trim_blanks(std::string_view text);

// The trimmed value when it is not empty.
std::optional<std::string> trimmed_non_empty(const std::optional<std::string>& text);

// Decimal digits with one optional leading "+", fitting `max`; nothing else.
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max);

// The environment variable is set, valid text and non-empty after trimming.
bool env_flag_set(std::string_view name);

}  // namespace zib::infra
