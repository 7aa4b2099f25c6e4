/*
 * Turns each byte into two digits, high nibble first, so 0xAF gives "af"; the unsigned cast keeps
 * the table index from going negative.
 */
#include "platform/crypto/lower_hex.hpp"

namespace zib::platform::crypto_detail {

std::string lower_hex(std::string_view bytes) {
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

}  // namespace zib::platform::crypto_detail
