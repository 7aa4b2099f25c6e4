/*
 * Converts setting values from text to booleans, integers and authentication modes. Each
 * conversion trims and, for words, lowers the text, then compares it with a closed set or reads it
 * digit by digit. Failures are validation errors that quote the value as it was given, before
 * trimming, so users recognise their own input.
 */
#include "infra/config/value_parsing.hpp"

#include <limits>
#include <optional>
#include <string>

#include "platform/text/whitespace.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::infra {
namespace {

using platform::ascii_lower;

// Decimal digits after one optional "+", no larger than `maximum`.
std::optional<std::uint64_t> parse_decimal(std::string_view value, std::uint64_t maximum) {
  // Trimming happens only once, before the sign: "+5" gives 5, while "+ 5", "++5" and a lone "+"
  // give nothing.
  std::string_view digits = platform::trim_unicode_whitespace(value);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before it can happen. With maximum 4294967295 and number 429496729, digit
    // 5 gives a limit of 429496729 and passes; digit 6 gives 429496728 and is refused. The
    // subtraction cannot wrap, since both maxima in use exceed 9.
    if (number > (maximum - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  return number;
}

std::string quoted_value_message(std::string_view value, std::string_view key,
                                 std::string_view expected) {
  return "invalid value '" + std::string(value) + "' for " + std::string(key) + ": expected " +
         std::string(expected);
}

}  // namespace

Result<bool> parse_config_bool(std::string_view value) {
  const std::string lowered = ascii_lower(platform::trim_unicode_whitespace(value));
  if (lowered == "true" || lowered == "1" || lowered == "yes" || lowered == "on") return true;
  if (lowered == "false" || lowered == "0" || lowered == "no" || lowered == "off") return false;
  return platform::Unexpected(CliError::validation("invalid boolean value '" + std::string(value) +
                                                   "': expected true/false"));
}

Result<std::uint64_t> parse_positive_integer(std::string_view value, std::string_view key) {
  const auto number = parse_decimal(value, std::numeric_limits<std::uint64_t>::max());
  // Zero, malformed text and overflow all end in the same message.
  if (!number || *number == 0) {
    return platform::Unexpected(
        CliError::validation(quoted_value_message(value, key, "a positive integer")));
  }
  return *number;
}

Result<std::uint32_t> parse_unsigned_integer(std::string_view value, std::string_view key) {
  // The 32-bit maximum is enforced during parsing, which is what keeps the narrowing cast below
  // from losing digits.
  const auto number = parse_decimal(value, std::numeric_limits<std::uint32_t>::max());
  if (!number) {
    return platform::Unexpected(
        CliError::validation(quoted_value_message(value, key, "an unsigned integer")));
  }
  return static_cast<std::uint32_t>(*number);
}

Result<std::string> normalize_jov_zib_auth_mode(std::string_view value) {
  std::string mode = ascii_lower(platform::trim_unicode_whitespace(value));
  // Returns the trimmed, lowered form, so " AKSK " becomes "aksk" and later comparisons can be
  // exact.
  if (mode == "aksk" || mode == "unified") return mode;
  return platform::Unexpected(CliError::validation(
      "invalid jov-zib auth_mode '" + std::string(value) + "': expected aksk or unified"));
}

Result<std::string> normalize_kelmor_auth_mode(std::string_view value) {
  std::string mode = ascii_lower(platform::trim_unicode_whitespace(value));
  // Kept apart from the object-storage check because "oauth" is accepted only here.
  if (mode == "aksk" || mode == "oauth" || mode == "unified") return mode;
  return platform::Unexpected(CliError::validation(
      "invalid Kelmor auth_mode '" + std::string(value) + "': expected aksk, oauth, or unified"));
}

}  // namespace zib::infra
