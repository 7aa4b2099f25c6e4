/*
 * Scales a byte count by repeated division by 1,024 and prints it with its unit.
 */
#include "handler_common/human_size.hpp"

#include <array>
#include <cstdio>
#include <string_view>

namespace zib::handler_common {

std::string human_size(std::uint64_t bytes, SizeUnitCeiling ceiling) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static constexpr std::array<std::string_view, 8> kUnits = {"KiB", "MiB", "GiB", "TiB",
                                                             "PiB", "EiB", "ZiB", "YiB"};
  // Index of the last usable entry in kUnits; with the TiB ceiling 2 PiB stops at index 3 and
  // prints "2048.00 TiB".
  const std::size_t last = ceiling == SizeUnitCeiling::TiB   ? 3
                           : ceiling == SizeUnitCeiling::PiB ? 4
                                                             : 7;
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  while (value >= 1024.0 && unit < last) {
    value /= 1024.0;
    ++unit;
  }
  char buffer[64];
  // data() may feed %s only because each unit views a null-terminated literal.
  std::snprintf(buffer, sizeof buffer, "%.2f %s", value, kUnits[unit].data());
  return buffer;
}

}  // namespace zib::handler_common
