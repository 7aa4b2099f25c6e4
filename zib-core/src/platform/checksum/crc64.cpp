#include "platform/checksum/crc64.hpp"

#include <array>

#include "platform/checksum/crc64_folding.hpp"

namespace zib::platform {
namespace {

// Registers hold polynomials bit-reversed: bit 63 is the coefficient of
// x^0, bit 0 that of x^63.
constexpr std::uint64_t kReflectedPolynomial = 0xC96C5795D7870F42ULL;
constexpr std::uint64_t kOne = std::uint64_t{1} << 63;  // x^0
constexpr std::uint64_t kX = std::uint64_t{1} << 62;    // x^1

// a·b mod P.
constexpr std::uint64_t multiply_mod_p(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  for (std::uint64_t bit = kOne; bit != 0; bit >>= 1) {
    if (a & bit) product ^= b;
    b = (b & 1) ? (b >> 1) ^ kReflectedPolynomial : b >> 1;  // b·x mod P
  }
  return product;
}

// x^(2^k) mod P for k = 0..66, each the square of the one before: enough
// for 8 times any 64-bit byte count.
constexpr std::size_t kPowers = 64 + 3;

constexpr std::array<std::uint64_t, kPowers> powers_of_x_by_squaring() {
  std::array<std::uint64_t, kPowers> powers{};
  powers[0] = kX;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = multiply_mod_p(powers[k - 1], powers[k - 1]);
  return powers;
}

constexpr std::array<std::uint64_t, kPowers> kPowersOfX = powers_of_x_by_squaring();

// x^(8·bytes) mod P: the factor that moves a register through that many
// zero bytes.
std::uint64_t x_to_the_bits_of(std::uint64_t bytes) {
  std::uint64_t power = kOne;
  for (std::size_t k = 3; bytes != 0; bytes >>= 1, ++k) {
    if (bytes & 1) power = multiply_mod_p(power, kPowersOfX[k]);
  }
  return power;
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
  // through length_b zero bytes, xor CRC(B); moving through n zero bytes
  // multiplies the register by x^(8n) mod P.
  return multiply_mod_p(crc_a, x_to_the_bits_of(length_b)) ^ crc_b;
}

}  // namespace zib::platform
