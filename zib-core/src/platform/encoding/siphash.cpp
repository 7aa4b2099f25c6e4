/*
 * Computes a keyed 64-bit hash of a byte string. The key seeds four state words, the message is
 * mixed in one 8-byte word at a time, and further rounds finish the state before it is folded into
 * the result. The two public functions differ only in their round counts.
 */
#include "platform/encoding/siphash.hpp"

#include <bit>

namespace zib::platform {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void rounds(int count) {
    for (int i = 0; i < count; ++i) round();
  }
};

// Builds the word byte by byte, so the result does not depend on the machine's byte order. With
// fewer than 8 bytes the upper ones stay zero, which leaves room for the length in the last word.
std::uint64_t load_le64(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

// SipHash-c-d: `c` compression rounds per message word, `d` finalisation
// rounds.
template <int C, int D>
std::uint64_t siphash(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  auto absorb = [&s](std::uint64_t word) {
    s.v3 ^= word;
    s.rounds(C);
    s.v0 ^= word;
  };
  // For 13 bytes this is 8: one full word is absorbed, then a last word with five bytes and the
  // length 13 on top.
  const std::size_t whole = data.size() - data.size() % 8;
  for (std::size_t i = 0; i < whole; i += 8) absorb(load_le64(data.substr(i, 8)));
  // The last word holds the trailing bytes and, in its top byte, the
  // message length modulo 256.
  absorb(load_le64(data.substr(whole)) | (static_cast<std::uint64_t>(data.size() & 0xFF) << 56));
  s.v2 ^= 0xFF;
  s.rounds(D);
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  return siphash<1, 3>(k0, k1, data);
}

std::uint64_t siphash24(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  return siphash<2, 4>(k0, k1, data);
}

}  // namespace zib::platform
