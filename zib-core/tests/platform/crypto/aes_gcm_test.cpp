/*
 * Checks AES-256-GCM sealing and opening against published values, then with random keys, and
 * finally with inputs that must be refused. Sealed data is the ciphertext followed directly by a
 * 16-byte tag, and opening takes that same string together with the key and nonce used for
 * sealing. The nonce is not part of the sealed data, so the caller has to keep it. Failures are
 * recognised by a part of their message, which makes that wording part of what is tested.
 */
#include "platform/crypto/aes_gcm.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"

namespace zib::platform {
namespace {

// Unwraps the result without a check, so pass it only well-formed hex such as the literals below.
std::string from_hex(std::string_view hex) { return hex_decode(hex).value(); }

// The 256-bit test cases 13, 14 and 15 of the original GCM paper (McGrew and
// Viega), which have no associated data.
TEST(Aes256Gcm, MatchesPublishedTestCases) {
  struct Case {
    const char* key;
    const char* nonce;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
  };
  const Case cases[] = {
      {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
       "530f8afbc74536b9a963b4f1c4cb738b"},
      {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
       "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
      {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
       "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
       "57ba637b391aafd255",
       "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
       "0abcc9f662898015ad",
       "b094dac5d93471bdec1a502270e3cc6c"},
  };
  // The caller supplies the nonce, so sealing is repeatable and can be compared byte for byte.
  // Opening the result afterwards checks the reverse direction with the same values.
  for (const auto& c : cases) {
    const std::string key = from_hex(c.key);
    const std::string nonce = from_hex(c.nonce);
    auto sealed = aes256_gcm_seal(key, nonce, from_hex(c.plaintext));
    ASSERT_TRUE(sealed) << sealed.error().message;
    // The table keeps ciphertext and tag apart, and joining them here fixes their order in the
    // sealed string.
    EXPECT_EQ(hex_encode(*sealed), std::string(c.ciphertext) + c.tag);
    auto opened = aes256_gcm_open(key, nonce, *sealed);
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(hex_encode(*opened), c.plaintext);
  }
}

// Google Test builds a new fixture for each test, so each one gets its own random key and nonce.
// Members are initialised in the order they are declared, so sealed_ must stay below the three
// values it is made from.
class Aes256GcmRoundTrip : public ::testing::Test {
 protected:
  const std::string key_ = random_bytes(32);
  const std::string nonce_ = random_bytes(12);
  const std::string plaintext_ = "secret access key \xE4\xB8\xAD\xE6\x96\x87 with a \0 byte";
  std::string sealed_ = aes256_gcm_seal(key_, nonce_, plaintext_).value();
};

TEST_F(Aes256GcmRoundTrip, SealedIsCiphertextPlusTag) {
  EXPECT_EQ(sealed_.size(), plaintext_.size() + kAes256GcmTagSize);
  // The plaintext begins with this word, so finding it would mean the data was stored unencrypted.
  EXPECT_EQ(sealed_.find("secret"), std::string::npos);
  EXPECT_EQ(aes256_gcm_open(key_, nonce_, sealed_).value(), plaintext_);
}

TEST_F(Aes256GcmRoundTrip, RefusesAnythingTouched) {
  std::string other_key = key_;
  // Each altered copy differs from the good value in a single bit, here in the last of the 32 key
  // bytes, which shows that the key is used up to its end.
  other_key[31] ^= 1;
  std::string other_nonce = nonce_;
  other_nonce[0] ^= 0x80;
  std::string flipped_ciphertext = sealed_;
  flipped_ciphertext[0] ^= 1;
  std::string flipped_tag = sealed_;
  flipped_tag.back() ^= 1;
  // Still longer than a tag, so it gets past the length check and must fail authentication: the
  // last 16 bytes no longer line up with the real tag.
  const std::string truncated = sealed_.substr(0, sealed_.size() - 1);
  const std::string extended = sealed_ + "x";

  // The fields are references, so the strings they name must outlive the table. Temporaries would
  // not do here.
  struct Case {
    const char* what;
    const std::string& key;
    const std::string& nonce;
    const std::string& sealed;
  };
  const Case cases[] = {
      {"wrong key", other_key, nonce_, sealed_},
      {"wrong nonce", key_, other_nonce, sealed_},
      {"tampered ciphertext", key_, nonce_, flipped_ciphertext},
      {"tampered tag", key_, nonce_, flipped_tag},
      {"truncated", key_, nonce_, truncated},
      {"extended", key_, nonce_, extended},
  };
  for (const auto& c : cases) {
    auto opened = aes256_gcm_open(c.key, c.nonce, c.sealed);
    ASSERT_FALSE(opened) << c.what;
    // The same message is expected whichever part was changed; the caller is not told which one it
    // was.
    EXPECT_NE(opened.error().message.find("authentication failed"), std::string::npos) << opened.error().message;
  }
}

// The key must be exactly 32 bytes and the nonce exactly 12; longer ones are refused, not cut.
// Sealing and opening must give the same reason.
TEST(Aes256Gcm, RefusesBadLengths) {
  const std::string key(32, 'k');
  const std::string nonce(12, 'n');
  struct Case {
    std::string key;
    std::string nonce;
    const char* message_part;
  };
  const Case cases[] = {
      {std::string(16, 'k'), nonce, "key must be 32 bytes, got 16"},
      {std::string(33, 'k'), nonce, "key must be 32 bytes, got 33"},
      {"", nonce, "key must be 32 bytes, got 0"},
      {key, std::string(16, 'n'), "nonce must be 12 bytes, got 16"},
      {key, "", "nonce must be 12 bytes, got 0"},
  };
  for (const auto& c : cases) {
    auto sealed = aes256_gcm_seal(c.key, c.nonce, "data");
    ASSERT_FALSE(sealed);
    EXPECT_NE(sealed.error().message.find(c.message_part), std::string::npos) << sealed.error().message;
    // 32 bytes are enough to hold a tag, so the refusal can only come from the key or nonce length
    // and not from short input.
    auto opened = aes256_gcm_open(c.key, c.nonce, std::string(32, 'x'));
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find(c.message_part), std::string::npos) << opened.error().message;
  }
}

TEST(Aes256Gcm, RefusesInputShorterThanTheTag) {
  const std::string key(32, 'k');
  const std::string nonce(12, 'n');
  // 15 is the longest input that still cannot hold a tag.
  for (const std::size_t length : {0u, 1u, 15u}) {
    auto opened = aes256_gcm_open(key, nonce, std::string(length, 'x'));
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find("shorter than its 16-byte tag"), std::string::npos);
  }
  // Exactly a tag is an empty message.
  auto sealed_empty = aes256_gcm_seal(key, nonce, "");
  ASSERT_TRUE(sealed_empty);
  // GCM adds no padding, so the sealed size is 0 bytes of ciphertext plus 16 of tag.
  EXPECT_EQ(sealed_empty->size(), 16u);
  EXPECT_EQ(aes256_gcm_open(key, nonce, *sealed_empty).value(), "");
}

}  // namespace
}  // namespace zib::platform
