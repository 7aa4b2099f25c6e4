#pragma once

// Human-written sizes ("20MB", every unit a power of 1024), whole decimal
// numbers, and the find --size filter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

enum class SizeComparison { Greater, Less, None };

struct SizePredicate {
  SizeComparison comparison = SizeComparison::None;
  std::uint64_t bytes = 0;
  bool operator==(const SizePredicate&) const = default;
};

std::optional<std::uint64_t> parse_size_bytes(std::string_view text);
// A whole text of ASCII digits (an optional leading "+" when `allow_plus`)
// that fits in 64 bits; no blanks, no sign otherwise.
std::optional<std::uint64_t> parse_decimal_u64(std::string_view text, bool allow_plus);
platform::Expected<SizePredicate, agent::CliError> parse_size_predicate(std::string_view text);

}  // namespace zib::jovzib::handler
