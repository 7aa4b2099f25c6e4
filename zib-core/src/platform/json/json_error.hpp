#pragma once

// The error of reading or writing JSON text.

#include <cstddef>
#include <string>

namespace zib::platform {

struct JsonError {
  std::string message;  // complete, e.g. "duplicate key `a` at line 3 column 5"
  std::size_t line = 0;    // 1-based; 0 when unknown
  std::size_t column = 0;  // 1-based; 0 when unknown
};

}  // namespace zib::platform
