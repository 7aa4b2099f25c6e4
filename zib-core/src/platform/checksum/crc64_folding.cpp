#include "platform/checksum/crc64_folding.hpp"

#include <lzma.h>

#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#define ZIB_CRC64_FOLDING 1
#endif

namespace zib::platform::crc64_detail {

std::uint64_t crc64_by_table(std::string_view data, std::uint64_t previous) {
  return lzma_crc64(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), previous);
}

#if defined(ZIB_CRC64_FOLDING)

namespace {

// How folding works. The CRC is M(x)·x^64 mod P for the message M read
// with the first bit as the highest power, and a reflected CRC takes bit 0
// of each byte first, so a 16-byte block loaded little-endian holds its
// polynomial bit-reversed: bit j is the coefficient of x^(127-j). Such a
// block A = Ah·x^64 + Al (Ah: bytes 0-7, the low half of the register) that lies D bits
// before the block B it is folded onto contributes A·x^D, which is
// congruent mod P to Ah·(x^(D+64) mod P) + Al·(x^D mod P): two 64×64
// carry-less products of at most 127 bits, xored into B. Multiplying two
// bit-reversed 64-bit values yields the bit-reversed product shifted down
// by one place, so each constant carries one power of x less.

// P without its x^64 term, highest power in the top bit.
constexpr std::uint64_t kPolynomial = 0x42F0E1EBA9EA3693ULL;

constexpr std::uint64_t x_to_the_power_mod_p(unsigned power) {
  std::uint64_t value = 1;
  for (unsigned i = 0; i < power; ++i) {
    const bool carry = (value >> 63) != 0;
    value <<= 1;
    if (carry) value ^= kPolynomial;
  }
  return value;
}

constexpr std::uint64_t bit_reversed(std::uint64_t value) {
  std::uint64_t reversed = 0;
  for (int i = 0; i < 64; ++i, value >>= 1) reversed = (reversed << 1) | (value & 1);
  return reversed;
}

// The constants that move a block `distance` bits forward: first the one
// for the low half of a register (Ah), then the one for the high half (Al).
struct FoldConstants {
  std::uint64_t for_low_half;
  std::uint64_t for_high_half;
};

constexpr FoldConstants fold_constants(unsigned distance) {
  return {bit_reversed(x_to_the_power_mod_p(distance + 63)), bit_reversed(x_to_the_power_mod_p(distance - 1))};
}

constexpr std::size_t kBlock = 16;
constexpr std::size_t kStride = 4 * kBlock;  // bytes folded per round of the main loop, one block per lane
constexpr FoldConstants kOneBlock = fold_constants(8 * kBlock);
constexpr FoldConstants kOneStride = fold_constants(8 * kStride);

__attribute__((target("sse2,pclmul"))) inline __m128i load_block(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__attribute__((target("sse2,pclmul"))) inline __m128i constants_register(FoldConstants constants) {
  return _mm_set_epi64x(static_cast<long long>(constants.for_high_half),
                        static_cast<long long>(constants.for_low_half));
}

// `block` moved forward by the distance of `constants`, xored into `onto`.
__attribute__((target("sse2,pclmul"))) inline __m128i fold(__m128i block, __m128i constants, __m128i onto) {
  const __m128i low = _mm_clmulepi64_si128(block, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(block, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), onto);
}

// Folds data of at least kStride bytes down to one block congruent to it
// (the running register xored into its first eight bytes) and returns how
// many bytes it consumed, a multiple of kBlock. The four lanes are named
// rather than kept in an array, so that they stay in registers and their
// multiplications overlap.
__attribute__((target("sse2,pclmul"))) std::size_t fold_to_block(const char* data, std::size_t size,
                                                                 std::uint64_t register_value, char* folded) {
  __m128i lane0 = _mm_xor_si128(load_block(data), _mm_set_epi64x(0, static_cast<long long>(register_value)));
  __m128i lane1 = load_block(data + kBlock);
  __m128i lane2 = load_block(data + 2 * kBlock);
  __m128i lane3 = load_block(data + 3 * kBlock);
  std::size_t at = kStride;

  const __m128i stride = constants_register(kOneStride);
  for (; size - at >= kStride; at += kStride) {
    lane0 = fold(lane0, stride, load_block(data + at));
    lane1 = fold(lane1, stride, load_block(data + at + kBlock));
    lane2 = fold(lane2, stride, load_block(data + at + 2 * kBlock));
    lane3 = fold(lane3, stride, load_block(data + at + 3 * kBlock));
  }

  const __m128i one_block = constants_register(kOneBlock);
  __m128i block = fold(fold(fold(lane0, one_block, lane1), one_block, lane2), one_block, lane3);
  for (; size - at >= kBlock; at += kBlock) block = fold(block, one_block, load_block(data + at));

  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), block);
  return at;
}

constexpr std::size_t kWideStride = 4 * 2 * kBlock;  // four lanes of two blocks each
constexpr FoldConstants kOneWideStride = fold_constants(8 * kWideStride);

__attribute__((target("avx2,vpclmulqdq"))) inline __m256i load_wide(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2,vpclmulqdq"))) inline __m256i fold_wide(__m256i blocks, __m256i constants,
                                                                    __m256i onto) {
  const __m256i low = _mm256_clmulepi64_epi128(blocks, constants, 0x00);
  const __m256i high = _mm256_clmulepi64_epi128(blocks, constants, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(low, high), onto);
}

// fold_to_block with two blocks to a lane, for data of at least
// kWideStride bytes: each multiplication instruction serves two blocks.
__attribute__((target("avx2,vpclmulqdq,pclmul"))) std::size_t fold_wide_to_block(const char* data, std::size_t size,
                                                                                 std::uint64_t register_value,
                                                                                 char* folded) {
  __m256i lane0 = _mm256_xor_si256(load_wide(data), _mm256_set_epi64x(0, 0, 0, static_cast<long long>(register_value)));
  __m256i lane1 = load_wide(data + 2 * kBlock);
  __m256i lane2 = load_wide(data + 4 * kBlock);
  __m256i lane3 = load_wide(data + 6 * kBlock);
  std::size_t at = kWideStride;

  const __m256i stride = _mm256_broadcastsi128_si256(constants_register(kOneWideStride));
  for (; size - at >= kWideStride; at += kWideStride) {
    lane0 = fold_wide(lane0, stride, load_wide(data + at));
    lane1 = fold_wide(lane1, stride, load_wide(data + at + 2 * kBlock));
    lane2 = fold_wide(lane2, stride, load_wide(data + at + 4 * kBlock));
    lane3 = fold_wide(lane3, stride, load_wide(data + at + 6 * kBlock));
  }

  // The eight blocks in stream order, then one block at a time.
  const __m128i one_block = constants_register(kOneBlock);
  __m128i block = _mm256_castsi256_si128(lane0);
  block = fold(block, one_block, _mm256_extracti128_si256(lane0, 1));
  for (const __m256i& lane : {lane1, lane2, lane3}) {
    block = fold(block, one_block, _mm256_castsi256_si128(lane));
    block = fold(block, one_block, _mm256_extracti128_si256(lane, 1));
  }
  for (; size - at >= kBlock; at += kBlock) block = fold(block, one_block, load_block(data + at));

  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), block);
  return at;
}

// The table finishes the job: the folded block stands for everything
// consumed, with the running register already in it, so its CRC starts
// from a zero register (the finished value ~0); the rest follows.
std::uint64_t finish_by_table(const char* folded, std::string_view rest) {
  const std::uint64_t through_folded = crc64_by_table(std::string_view(folded, kBlock), ~std::uint64_t{0});
  return crc64_by_table(rest, through_folded);
}

}  // namespace

bool folding_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("pclmul");
}

bool wide_folding_supported() {
  __builtin_cpu_init();
  return folding_supported() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
}

std::uint64_t crc64_by_folding(std::string_view data, std::uint64_t previous) {
  if (data.size() < kStride) return crc64_by_table(data, previous);
  char folded[kBlock];
  const std::size_t consumed = fold_to_block(data.data(), data.size(), ~previous, folded);
  return finish_by_table(folded, data.substr(consumed));
}

std::uint64_t crc64_by_wide_folding(std::string_view data, std::uint64_t previous) {
  if (data.size() < kWideStride) return crc64_by_folding(data, previous);
  char folded[kBlock];
  const std::size_t consumed = fold_wide_to_block(data.data(), data.size(), ~previous, folded);
  return finish_by_table(folded, data.substr(consumed));
}

#else

bool folding_supported() { return false; }
bool wide_folding_supported() { return false; }

std::uint64_t crc64_by_folding(std::string_view data, std::uint64_t previous) {
  return crc64_by_table(data, previous);
}

std::uint64_t crc64_by_wide_folding(std::string_view data, std::uint64_t previous) {
  return crc64_by_table(data, previous);
}

#endif

}  // namespace zib::platform::crc64_detail
