#pragma once

#include <string>

namespace zib::platform {

// Why a cryptographic operation refused its input or failed.
struct CryptoError {
  std::string message;
};

}  // namespace zib::platform
