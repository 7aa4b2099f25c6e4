#include "platform/checksum/crc64.hpp"

#include <array>

#include "platform/checksum/crc64_folding.hpp"

namespace zib::platform {
namespace {

constexpr std::uint64_t kReflectedPolynomial = 0xC96C5795D7870F42ULL;

// A linear map over GF(2) on 64-bit CRC registers: column i is the image
// of bit i.
using Gf2Matrix = std::array<std::uint64_t, 64>;

std::uint64_t apply_matrix(const Gf2Matrix& matrix, std::uint64_t vector) {
  std::uint64_t result = 0;
  for (std::size_t i = 0; vector != 0; ++i, vector >>= 1) {
    if (vector & 1) result ^= matrix[i];
  }
  return result;
}

Gf2Matrix multiply(const Gf2Matrix& a, const Gf2Matrix& b) {
  Gf2Matrix product{};
  for (std::size_t i = 0; i < 64; ++i) product[i] = apply_matrix(a, b[i]);
  return product;
}

// The effect on the register of feeding one zero bit.
Gf2Matrix one_zero_bit() {
  Gf2Matrix matrix{};
  matrix[0] = kReflectedPolynomial;
  for (std::size_t i = 1; i < 64; ++i) matrix[i] = std::uint64_t{1} << (i - 1);
  return matrix;
}

// The effect of feeding one zero byte.
Gf2Matrix one_zero_byte() {
  const Gf2Matrix two_bits = multiply(one_zero_bit(), one_zero_bit());
  const Gf2Matrix four_bits = multiply(two_bits, two_bits);
  return multiply(four_bits, four_bits);
}

}  // namespace

std::uint64_t crc64(std::string_view data, std::uint64_t previous) {
  using Method = std::uint64_t (*)(std::string_view, std::uint64_t);
  static const Method kFastest = crc64_detail::wide_folding_supported() ? &crc64_detail::crc64_by_wide_folding
                                 : crc64_detail::folding_supported()    ? &crc64_detail::crc64_by_folding
                                                                        : &crc64_detail::crc64_by_table;
  return kFastest(data, previous);
}

std::uint64_t crc64_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) {
  // With equal initial value and final xor, CRC(A || B) is CRC(A) moved
  // through length_b zero bytes, xor CRC(B). Move by squaring: the factor
  // for 2^k zero bytes serves bit k of length_b.
  static const Gf2Matrix kOneByte = one_zero_byte();
  Gf2Matrix zeros = kOneByte;
  std::uint64_t shifted = crc_a;
  for (std::uint64_t remaining = length_b; remaining != 0; remaining >>= 1) {
    if (remaining & 1) shifted = apply_matrix(zeros, shifted);
    if (remaining > 1) zeros = multiply(zeros, zeros);
  }
  return shifted ^ crc_b;
}

}  // namespace zib::platform
