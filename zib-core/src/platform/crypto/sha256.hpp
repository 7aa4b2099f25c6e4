#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/digest_context.hpp"

namespace zib::platform {

// SHA-256 of `data`: the raw 32 bytes, or their 64 lower-case hex digits.
std::string sha256_bytes(std::string_view data);
std::string sha256_hex(std::string_view data);

// SHA-256 over data fed in chunks, for files too large to hold at once.
// finish() returns the digest and leaves the hasher ready for a new message.
// A moved-from hasher must not be used again.
class Sha256Hasher {
 public:
  Sha256Hasher();

  void update(std::string_view data);
  std::string finish();      // raw 32 bytes
  std::string finish_hex();  // 64 lower-case hex digits

 private:
  crypto_detail::DigestContext context_;
};

}  // namespace zib::platform
