/*
 * Turns command-line text into a normalised value or an error message. Each factory returns a
 * lambda that captures its bounds by value, so the parser does not depend on the call that made
 * it. The integer parsers share one reader that splits the text into a sign and an unsigned
 * magnitude and rejects overflow; they then apply the caller's range and print the number back in
 * plain decimal.
 */
#include "platform/cli/value_parsers.hpp"

#include <string>

#include "platform/text/ascii_case.hpp"

namespace zib::platform::cli {
namespace {

// The sign is kept apart from the absolute value so that 2^63, the magnitude of INT64_MIN, can be
// held although it exceeds INT64_MAX.
struct Magnitude {
  bool negative = false;
  std::uint64_t value = 0;
};

// Reads [sign] digits the way the standard integer readers report
// problems; `allow_minus` false turns a '-' into an invalid digit.
Expected<Magnitude, std::string> read_magnitude(std::string_view text, bool allow_minus,
                                                std::uint64_t limit_positive,
                                                std::uint64_t limit_negative) {
  if (text.empty()) return Unexpected(std::string("cannot parse integer from empty string"));
  Magnitude out;
  if (text.front() == '+' || (allow_minus && text.front() == '-')) {
    out.negative = text.front() == '-';
    text.remove_prefix(1);
    // A lone sign is reported as an invalid digit, not as empty text.
    if (text.empty()) return Unexpected(std::string("invalid digit found in string"));
  }
  const std::uint64_t limit = out.negative ? limit_negative : limit_positive;
  for (char c : text) {
    if (c < '0' || c > '9') return Unexpected(std::string("invalid digit found in string"));
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so value * 10 + digit cannot pass the limit or wrap. With limit
    // 9223372036854775807 and value 922337203685477580, digit 7 gives (limit - 7) / 10 =
    // 922337203685477580 and passes; digit 8 gives 922337203685477579 and is refused.
    if (out.value > (limit - digit) / 10) {
      return Unexpected(std::string(out.negative ? "number too small to fit in target type"
                                                 : "number too large to fit in target type"));
    }
    out.value = out.value * 10 + digit;
  }
  return out;
}

std::string signed_text(const Magnitude& number) {
  // Drops the sign of zero, so "-0" becomes "0".
  if (number.value == 0) return "0";
  return (number.negative ? "-" : "") + std::to_string(number.value);
}

}  // namespace

ValueParser boolish_value_parser() {
  return [](std::string_view text) -> Expected<std::string, std::string> {
    const std::string value = ascii_lower(text);
    for (const char* yes : {"y", "yes", "t", "true", "on", "1"}) {
      if (value == yes) return std::string("true");
    }
    for (const char* no : {"n", "no", "f", "false", "off", "0"}) {
      if (value == no) return std::string("false");
    }
    return Unexpected(std::string("value was not a boolean"));
  };
}

ValueParser signed_integer_parser(std::int64_t min, std::int64_t max) {
  return [min, max](std::string_view text) -> Expected<std::string, std::string> {
    constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
    constexpr std::uint64_t kMaxNegative = kMaxPositive + 1;
    auto number = read_magnitude(text, true, kMaxPositive, kMaxNegative);
    if (!number) return Unexpected(number.error());
    // The negation is unsigned, where wrapping is defined: 2^63 stays 2^63 and converts to
    // INT64_MIN, while negating it as a signed value would overflow.
    const std::int64_t value =
        number->negative ? static_cast<std::int64_t>(0 - number->value)
                         : static_cast<std::int64_t>(number->value);
    if (value < min || value > max) {
      return Unexpected(signed_text(*number) + " is not in " + std::to_string(min) +
                        "..=" + std::to_string(max));
    }
    return signed_text(*number);
  };
}

ValueParser unsigned_integer_parser(std::uint64_t min, std::uint64_t max) {
  return [min, max](std::string_view text) -> Expected<std::string, std::string> {
    // The negative limit of 0 is never used: with '-' disallowed the reader cannot set the sign.
    auto number = read_magnitude(text, false, UINT64_MAX, 0);
    if (!number) return Unexpected(number.error());
    if (number->value < min || number->value > max) {
      return Unexpected(std::to_string(number->value) + " is not in " + std::to_string(min) +
                        "..=" + std::to_string(max));
    }
    return std::to_string(number->value);
  };
}

}  // namespace zib::platform::cli
