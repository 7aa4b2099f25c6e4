/*
 * Checks the HMAC-SHA256 functions first against published digests and then on the edges of key
 * handling. The vectors pin the hex form and the raw form together. The later tests mostly compare
 * digests with each other, so a change in how a key is prepared shows up as two results that agree
 * or differ wrongly. Raw digests are strings of 32 bytes, which lets one result serve directly as
 * the key of the next call.
 */
#include "platform/crypto/hmac.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/encoding/hex.hpp"

namespace zib::platform {
namespace {

std::string hmac_from_hex(std::string_view hex) { return hex_decode(hex).value(); }

// RFC 4231 test cases 1-4, 6 and 7 (case 5 checks a truncated output).
TEST(HmacSha256, MatchesRfc4231) {
  struct Case {
    std::string key;
    std::string data;
    const char* expected;
  };
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {hmac_from_hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      // Keys longer than the block size are hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::string(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
       "to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hmac_sha256_hex(c.key, c.data), c.expected) << c.data;
    // The raw digest, once encoded, must give the same lower-case text, so the two functions
    // cannot drift apart.
    EXPECT_EQ(hex_encode(hmac_sha256(c.key, c.data)), c.expected);
  }
}

TEST(HmacSha256, AcceptsEmptyKeyAndData) {
  EXPECT_EQ(hmac_sha256_hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  EXPECT_EQ(hmac_sha256("", "").size(), 32u);
}

TEST(HmacSha256, KeyOfExactlyOneBlockIsUsedAsItIs) {
  // SHA-256 works on 64-byte blocks, so this key fills one block with neither padding nor hashing.
  const std::string key(64, 'k');
  // A 65-byte key is hashed first and a 63-byte key gets one zero byte of padding. Neither may end
  // up equal to the 64-byte key.
  EXPECT_NE(hmac_sha256(key, "data"), hmac_sha256(key + "k", "data"));
  EXPECT_NE(hmac_sha256(key, "data"), hmac_sha256(key.substr(1), "data"));
}

TEST(HmacSha256, ChainsRawKeysForDerivedSigningKeys) {
  // Each step takes the previous step's raw 32 bytes as key.
  const std::string k1 = hmac_sha256("secret", "20261216");
  const std::string k2 = hmac_sha256(k1, "region");
  EXPECT_EQ(k2.size(), 32u);
  EXPECT_EQ(k2, hmac_sha256(hmac_sha256("secret", "20261216"), "region"));
  // The hex text of k1 is 64 characters, a different key from its 32 raw bytes.
  EXPECT_NE(k2, hmac_sha256(hex_encode(k1), "region"));
}

}  // namespace
}  // namespace zib::platform
