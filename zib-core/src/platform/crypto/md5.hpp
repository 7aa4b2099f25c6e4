#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/digest_context.hpp"

namespace zib::platform {

// MD5 serves integrity checks such as Content-MD5 only; it is no defence
// against a deliberate forgery.

// MD5 of `data`: the raw 16 bytes.
std::string md5_bytes(std::string_view data);

// MD5 over data fed in chunks, for files too large to hold at once.
// finish() returns the digest and leaves the hasher ready for a new message.
// A moved-from hasher must not be used again.
class Md5Hasher {
 public:
  Md5Hasher();

  void update(std::string_view data);
  std::string finish();      // raw 16 bytes
  std::string finish_hex();  // 32 lower-case hex digits

 private:
  crypto_detail::DigestContext context_;
};

}  // namespace zib::platform
