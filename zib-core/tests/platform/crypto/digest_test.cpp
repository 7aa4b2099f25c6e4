/*
 * Compares SHA-256 and MD5 with published digests, both through the one-shot functions and through
 * the streaming hashers. A hasher collects bytes over its updates, and finishing returns the
 * digest and resets it, so one object can serve several messages in a row.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/md5.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/hex.hpp"

namespace zib::platform {
namespace {

// Shared by the one-shot and the streaming test, which expect the same digest for it.
const std::string kMillionA(1000000, 'a');

// FIPS 180-2 examples and other published values.
TEST(Sha256, MatchesPublishedVectors) {
  // The third message is 56 bytes long. Padding needs at least 9 more, which makes 65 and spills
  // into a second 64-byte block.
  const std::pair<std::string, std::string> vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {kMillionA, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, digest] : vectors) {
    EXPECT_EQ(sha256_hex(message), digest) << message.substr(0, 20);
    EXPECT_EQ(hex_encode(sha256_bytes(message)), digest);
  }
  // The raw form is 256 bits, 32 bytes, half the length of the hex text.
  EXPECT_EQ(sha256_bytes("abc").size(), 32u);
}

TEST(Sha256, HandlesBytesThatAreNotText) {
  // A single zero byte is a message of length one, so its digest must differ from that of the
  // empty string above.
  EXPECT_EQ(sha256_hex(std::string(1, '\0')), "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d");
}

TEST(Sha256Hasher, StreamingEqualsOneShotForAnySplit) {
  // The sizes fall below, on and above the 64-byte block of SHA-256. With 7, a million bytes leave
  // a last piece of 1 byte.
  for (const std::size_t chunk : {1u, 7u, 64u, 1000u, 65537u}) {
    Sha256Hasher hasher;
    // The view avoids copying each piece, and substr shortens the last one to what is left.
    for (std::size_t i = 0; i < kMillionA.size(); i += chunk) hasher.update(std::string_view(kMillionA).substr(i, chunk));
    EXPECT_EQ(hex_encode(hasher.finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0")
        << chunk;
  }
}

TEST(Sha256Hasher, StartsOverAfterFinish) {
  Sha256Hasher hasher;
  // Finishing without any update gives the digest of the empty message.
  EXPECT_EQ(hasher.finish_hex(), sha256_hex(""));
  hasher.update("ab");
  // An empty update must change nothing, so the three pieces still add up to abc.
  hasher.update("");
  hasher.update("c");
  EXPECT_EQ(hasher.finish_hex(), sha256_hex("abc"));
  hasher.update("abc");
  EXPECT_EQ(hasher.finish_hex(), sha256_hex("abc"));
  // Moved just after a finish, so the new object must start with an empty message.
  Sha256Hasher moved = std::move(hasher);
  moved.update("abc");
  EXPECT_EQ(moved.finish_hex(), sha256_hex("abc"));
}

// RFC 1321 appendix A.5.
TEST(Md5, MatchesTheRfcTestSuite) {
  // The 62-byte message leaves too little room in its 64-byte block for the padding, and the
  // 80-byte one fills more than one block by itself.
  const std::pair<std::string, std::string> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [message, digest] : vectors) {
    EXPECT_EQ(hex_encode(md5_bytes(message)), digest) << message;
  }
}

TEST(Md5Hasher, StreamingEqualsOneShotAndStartsOver) {
  const std::string message = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  Md5Hasher hasher;
  // 80 bytes in steps of 3 give 26 full pieces and a last one of 2, and no piece ends exactly on
  // the 64-byte block boundary.
  for (std::size_t i = 0; i < message.size(); i += 3) hasher.update(std::string_view(message).substr(i, 3));
  EXPECT_EQ(hasher.finish_hex(), "57edf4a22be3c955ac49da2e2107b67a");
  // No reset call comes between the messages; anything left from the first would change this
  // digest.
  hasher.update("abc");
  EXPECT_EQ(hex_encode(hasher.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace zib::platform
