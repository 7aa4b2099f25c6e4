/*
 * Converts between UTF-8 bytes and Unicode scalar values, with one strict decoder at the centre.
 * The validity check and the replacement pass both walk their input through decode_utf8_scalar,
 * which moves the caller's offset only on success. When it fails, the replacement pass asks
 * ill_formed_length how far to skip, so its loop advances by at least one byte either way.
 * append_utf8 works in the opposite direction and does not check the scalar it is given.
 */
#include "platform/unicode/utf8.hpp"

namespace zib::platform {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the ill-formed subpart at `offset`: the lead byte plus the
// continuation bytes that could still have belonged to a valid sequence.
std::size_t ill_formed_length(std::string_view bytes, std::size_t offset) {
  const auto lead = static_cast<unsigned char>(bytes[offset]);
  // These bounds apply to the first continuation byte only. Some leads narrow them: E0 and F0 to
  // shut out overlong forms, ED to shut out surrogates, F4 to shut out values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  std::size_t needed = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF can start no valid sequence, so each is a
    // subpart of its own.
    return 1;
  }
  std::size_t length = 1;
  // E2 82 at the end of the input gives 2, hence one replacement. ED A0 80 gives 1, because A0 is
  // above 9F; the other two bytes then count singly, three replacements in all.
  for (std::size_t i = 0; i < needed && offset + length < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[offset + length]);
    const unsigned char lo = i == 0 ? low : 0x80;
    const unsigned char hi = i == 0 ? high : 0xBF;
    if (byte < lo || byte > hi) break;
    ++length;
  }
  return length;
}

}  // namespace

std::optional<char32_t> decode_utf8_scalar(std::string_view bytes, std::size_t& offset) {
  if (offset >= bytes.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[offset]);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  std::size_t needed;
  char32_t scalar;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    needed = 1, scalar = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    needed = 2, scalar = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    needed = 3, scalar = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // offset + needed is the index of the sequence's last byte, so a truncated sequence is rejected
  // before any read past the end.
  if (offset + needed >= bytes.size()) return std::nullopt;
  for (std::size_t i = 1; i <= needed; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[offset + i]);
    if (!is_continuation(byte)) return std::nullopt;
    scalar = (scalar << 6) | (byte & 0x3F);
  }
  // The bit patterns alone admit overlong forms: C0 80 decodes to 0, which is below its minimum of
  // 0x80.
  if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
    return std::nullopt;
  }
  offset += needed + 1;
  return scalar;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    if (!decode_utf8_scalar(bytes, offset)) return false;
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const std::size_t start = offset;
    if (decode_utf8_scalar(bytes, offset)) {
      out.append(bytes.substr(start, offset - start));
    } else {
      out += "\xEF\xBF\xBD";
      offset += ill_formed_length(bytes, offset);
    }
  }
  return out;
}

void append_utf8(std::string& out, char32_t scalar) {
  if (scalar < 0x80) {
    out += static_cast<char>(scalar);
  } else if (scalar < 0x800) {
    out += static_cast<char>(0xC0 | (scalar >> 6));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else if (scalar < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (scalar >> 12));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (scalar >> 18));
    out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  }
}

}  // namespace zib::platform
