/*
 * Converts between bytes and base64 text. Both encoders share one routine that differs only in
 * alphabet and padding. Decoding exists for the standard alphabet alone: it checks the length,
 * strips the padding, refuses any "=" left over, and then turns the remaining characters into
 * bytes through a lookup table.
 */
#include "platform/encoding/base64.hpp"

#include <array>
#include <cstdint>

namespace zib::platform {
namespace {

constexpr std::string_view kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Maps each byte to its 6-bit value in `alphabet`, or -1.
using DecodeTable = std::array<std::int8_t, 256>;

// Every entry starts at -1 so that a byte outside the alphabet is refused; the unsigned cast keeps
// bytes above 127 from giving a negative index.
constexpr DecodeTable make_decode_table(std::string_view alphabet) {
  DecodeTable table{};
  for (auto& entry : table) entry = -1;
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}

constexpr DecodeTable kStandardTable = make_decode_table(kStandardAlphabet);

std::string encode_with(std::string_view alphabet, std::string_view bytes, bool pad) {
  std::string out;
  // Rounds up to whole groups of four: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto byte_at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes form 24 bits, cut from the top into four 6-bit indexes: "Man" is 0x4D616E,
    // giving 19, 22, 5 and 46, hence "TWFu".
    const std::uint32_t group = (byte_at(i) << 16) | (byte_at(i + 1) << 8) | byte_at(i + 2);
    out.push_back(alphabet[(group >> 18) & 63]);
    out.push_back(alphabet[(group >> 12) & 63]);
    out.push_back(alphabet[(group >> 6) & 63]);
    out.push_back(alphabet[group & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // One byte left over fills two characters, the second ending in four zero bits; two bytes fill
  // three, the last ending in two zero bits.
  if (rest == 1) {
    const std::uint32_t group = byte_at(i) << 16;
    out.push_back(alphabet[(group >> 18) & 63]);
    out.push_back(alphabet[(group >> 12) & 63]);
    if (pad) out.append("==");
  } else if (rest == 2) {
    const std::uint32_t group = (byte_at(i) << 16) | (byte_at(i + 1) << 8);
    out.push_back(alphabet[(group >> 18) & 63]);
    out.push_back(alphabet[(group >> 12) & 63]);
    out.push_back(alphabet[(group >> 6) & 63]);
    if (pad) out.push_back('=');
  }
  return out;
}

Unexpected<std::string> bad_character(std::size_t offset) {
  return Unexpected("invalid base64: unexpected character at offset " + std::to_string(offset));
}

// Decodes characters that carry data only (no padding); `text.size() % 4`
// must not be 1.
Expected<std::string, std::string> decode_unpadded(const DecodeTable& table, std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int value = table[static_cast<unsigned char>(text[i])];
    if (value < 0) return bad_character(i);
    // Bits already written out may shift off the top; at most 12 low bits are still pending here.
    accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
    }
  }
  // Leftover bits (2 or 4) must be zero so that each byte string has
  // exactly one encoding.
  if (bits > 0 && (accumulator & ((1u << bits) - 1)) != 0) {
    // "QQ==" decodes to "A", but "QR==" leaves the four bits 0001 and is refused.
    return Unexpected(std::string("invalid base64: unused bits of the last character are not zero"));
  }
  return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes) { return encode_with(kStandardAlphabet, bytes, true); }

std::string base64url_encode_nopad(std::string_view bytes) { return encode_with(kUrlAlphabet, bytes, false); }

Expected<std::string, std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) {
    return Unexpected("invalid base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
  }
  // Stops at two, so a third "=" stays in the data and is reported below. Taking 0, 1 or 2 off a
  // multiple of 4 also never leaves a remainder of 1, which decode_unpadded relies on.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  const std::string_view data = text.substr(0, text.size() - padding);
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '=') return Unexpected("invalid base64: misplaced padding at offset " + std::to_string(i));
  }
  return decode_unpadded(kStandardTable, data);
}

}  // namespace zib::platform
