#pragma once

// The error of reading or writing TOML text.

#include <cstddef>
#include <string>

namespace zib::platform {

struct TomlError {
  std::string message;     // complete, with the position when there is one
  std::size_t line = 0;    // 1-based; 0 when unknown or when writing
  std::size_t column = 0;  // 1-based; 0 when unknown or when writing
};

}  // namespace zib::platform
