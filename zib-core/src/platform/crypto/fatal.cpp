/*
 * Writes one line naming the failure to standard error, then aborts without returning.
 */
#include "platform/crypto/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace zib::platform::crypto_detail {

void crypto_fatal(const char* what) {
  std::fprintf(stderr, "fatal: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace zib::platform::crypto_detail
