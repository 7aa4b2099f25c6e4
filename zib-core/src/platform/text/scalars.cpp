#include "platform/text/scalars.hpp"

#include "platform/unicode/utf8.hpp"

namespace zib::platform {

std::size_t count_scalars(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    if (!decode_utf8_scalar(utf8, offset)) ++offset;
    ++count;
  }
  return count;
}

}  // namespace zib::platform
