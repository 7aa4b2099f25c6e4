#include "agent/signing_filters.hpp"

#include <array>

#include "platform/text/ascii_case.hpp"

namespace zib::agent {

namespace {

constexpr std::array<std::string_view, 8> kUnsignedQueryNames = {
    "timeout",        "zib-algorithm", "zib-credential", "zib-credentials",
    "zib-expiration", "zib-signame",   "zib-signname",   "zib-signature"};

constexpr std::array<std::string_view, 3> kSignedHeaderNames = {
    "range", "x-zib-copy-source", "x-zib-copy-destination"};

// Lower-cases ASCII letters. Full Unicode lower-casing maps no other
// character onto the letters of the signed header names (the one non-ASCII
// character that lowers to an ASCII letter, U+212A KELVIN SIGN, gives "k"),
// so a name that is not ASCII can never match them.
using platform::ascii_lower;

}  // namespace

std::optional<NameValue> filter_signed_query_parameter(std::string_view name,
                                                       std::string_view value) {
  for (const auto excluded : kUnsignedQueryNames) {
    if (name == excluded) return std::nullopt;
  }
  return NameValue{std::string(name), std::string(value)};
}

std::optional<NameValue> filter_signed_header(std::string_view name, std::string_view value) {
  std::string lower = ascii_lower(name);
  for (const auto signed_name : kSignedHeaderNames) {
    if (lower == signed_name) return NameValue{std::move(lower), std::string(value)};
  }
  return std::nullopt;
}

}  // namespace zib::agent
