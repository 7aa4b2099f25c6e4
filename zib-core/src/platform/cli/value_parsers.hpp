#pragma once

// Stock value parsers. Each gives the normalised text on success and the
// reason shown after "invalid value '…' for '…': " on failure.

#include <cstdint>

#include "platform/cli/arg_def.hpp"

namespace zib::platform::cli {

// y, yes, t, true, on, 1 → "true"; n, no, f, false, off, 0 → "false"; any
// letter case. Anything else: "value was not a boolean".
ValueParser boolish_value_parser();

// A decimal integer with an optional '+' or '-', within [min, max]; the
// result is written in plain decimal ("+007" → "7").
ValueParser signed_integer_parser(std::int64_t min, std::int64_t max);

// A decimal integer with an optional '+' (no '-'), within [min, max].
ValueParser unsigned_integer_parser(std::uint64_t min = 0, std::uint64_t max = UINT64_MAX);

}  // namespace zib::platform::cli
