#include "zib/src/cli/low_level/row_naming.hpp"

namespace zib::jovzib::cli {

std::string camel_case(std::string_view word) {
  std::string out;
  bool start = true;
  for (char c : word) {
    if (c == '-') {
      start = true;
      continue;
    }
    out += (start && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    start = false;
  }
  return out;
}

}  // namespace zib::jovzib::cli
