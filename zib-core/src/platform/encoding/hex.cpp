/*
 * Converts bytes to hex digits and back. Decoding checks for an even length first, then reads the
 * text pair by pair and stops at the first character that is no digit, returning an error instead
 * of partial output.
 */
#include "platform/encoding/hex.hpp"

namespace zib::platform {
namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hex_encode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

Expected<std::string, std::string> hex_decode(std::string_view hex) {
  if (hex.size() % 2 != 0) {
    return Unexpected("invalid hex: odd number of digits (" + std::to_string(hex.size()) + ")");
  }
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hex_digit_value(hex[i]);
    // The even length checked above guarantees that this second digit exists.
    const int low = hex_digit_value(hex[i + 1]);
    if (high < 0 || low < 0) {
      return Unexpected("invalid hex: character that is no hex digit at offset " +
                        std::to_string(high < 0 ? i : i + 1));
    }
    // The first digit is the high nibble: "4f" gives (4 << 4) | 15 = 79.
    out.push_back(static_cast<char>((high << 4) | low));
  }
  return out;
}

}  // namespace zib::platform
