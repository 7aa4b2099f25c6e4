/*
 * Fills a buffer from getrandom, looping because one call may deliver fewer bytes than asked for.
 */
#include "platform/crypto/random.hpp"

#include <sys/random.h>

#include <cerrno>

#include "platform/crypto/fatal.hpp"

namespace zib::platform {

std::string random_bytes(std::size_t count) {
  std::string out(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::getrandom(out.data() + filled, count - filled, 0);
    if (got < 0) {
      // A signal arrived before any bytes did, so ask again.
      if (errno == EINTR) continue;
      crypto_detail::crypto_fatal("the operating system's random source failed");
    }
    filled += static_cast<std::size_t>(got);
  }
  return out;
}

}  // namespace zib::platform
