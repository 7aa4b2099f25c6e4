/*
 * Follows a secret from the creation of its folder's key to the decryption of a stored value.
 * load_or_create_master_key and load_master_key read the same ".key" file, but only the first may
 * write it. A sealed value is "ENC:" plus the base64 of a 12-byte nonce, the ciphertext and a
 * 16-byte tag. Most tests of that format build their key in memory, while decrypt_if_encrypted
 * joins the two halves and needs the key file only for a value with the prefix.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "infra/secrets/master_key.hpp"
#include "infra/secrets/secret_value.hpp"
#include "infra/test_support.hpp"
#include "platform/encoding/base64.hpp"
#include "testkit/unprivileged/unprivileged_check.hpp"

namespace zib::infra {
namespace {

using namespace test_support;

// Repeats one byte over the full key size, which makes keys that are easy to tell apart and need
// no folder.
MasterKey key_of(char fill) { return MasterKey(std::string(MasterKey::kSize, fill)); }

TEST(MasterKeyFile, CreatesPrivateFolderAndKeyOnce) {
  TempDir temp;
  const auto directory = temp / "nested/.zib";
  auto created = load_or_create_master_key(directory);
  ASSERT_TRUE(created) << message_of(created.error());

  // Both folder levels were missing, and both must be closed to other users, not just the
  // innermost.
  EXPECT_EQ(mode_of(temp / "nested"), 0700u);
  EXPECT_EQ(mode_of(directory), 0700u);
  EXPECT_EQ(mode_of(directory / ".key"), 0600u);
  // The file holds the raw key bytes with no encoding or line end, so its size alone can show
  // damage.
  EXPECT_EQ(read_file_text(directory / ".key"), std::string(created->bytes()));
  // The listing also proves that creating the key leaves no temporary file behind.
  EXPECT_EQ(names_in(directory), (std::set<std::string>{".key"}));

  auto again = load_or_create_master_key(directory);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->bytes(), created->bytes());
  auto read_only = load_master_key(directory);
  ASSERT_TRUE(read_only);
  EXPECT_EQ(read_only->bytes(), created->bytes());
}

TEST(MasterKeyFile, ExistingFolderKeepsItsMode) {
  TempDir temp;
  std::filesystem::permissions(temp.path(), std::filesystem::perms(0755));
  // The folder belongs to the user, so its mode is left alone. The key file is still limited to
  // its owner.
  ASSERT_TRUE(load_or_create_master_key(temp.path()));
  EXPECT_EQ(mode_of(temp.path()), 0755u);
  EXPECT_EQ(mode_of(temp / ".key"), 0600u);
}

TEST(MasterKeyFile, WrongSizedKeyIsCorruptAndNeverRewritten) {
  // Tries one byte less and one more than 32, and an empty file, which counts as damaged and not
  // as missing.
  for (const std::size_t size : {0u, 31u, 33u}) {
    TempDir temp;
    const std::string content(size, 'k');
    write_file_text(temp / ".key", content);
    for (auto result : {load_or_create_master_key(temp.path()), load_master_key(temp.path())}) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::ValidationError);
      EXPECT_EQ(message_of(result.error()),
                "Master key at " + (temp / ".key").string() +
                    " is corrupted (expected 32 bytes, found " + std::to_string(size) + ")");
    }
    // Writing a new key here would make every value sealed with the old one undecryptable, so the
    // content has to survive both calls.
    EXPECT_EQ(read_file_text(temp / ".key"), content);
  }
}

TEST(MasterKeyFile, ReadPathNeverCreatesAKey) {
  TempDir temp;
  auto missing = load_master_key(temp / "absent");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_NE(message_of(missing.error()).find((temp / "absent/.key").string()), std::string::npos);
  // Not even the folder may appear on the read path.
  EXPECT_FALSE(std::filesystem::exists(temp / "absent"));

  // "ENC:AAAA" is also too short to decrypt, yet the missing key is what gets reported, so the key
  // is loaded before the body is examined. On failure the stored value keeps its old content.
  std::optional<std::string> stored = "ENC:AAAA";
  auto decrypted = decrypt_if_encrypted(stored, temp.path());
  ASSERT_FALSE(decrypted);
  EXPECT_EQ(decrypted.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_EQ(stored, "ENC:AAAA");
  EXPECT_FALSE(std::filesystem::exists(temp / ".key"));
}

TEST(MasterKeyFile, UnreadableKeyIsAnIoError) {
  // Root reads every file: the check runs as an unprivileged user.
  EXPECT_EXIT(testkit::exit_with_unprivileged_check([]() -> std::optional<std::string> {
                // The check runs in a child process, so it reports through its return value: a
                // text describes the failure and nullopt means success, which becomes exit code 0.
                TempDir temp;
                write_file_text(temp / ".key", std::string(32, 'k'));
                std::filesystem::permissions(temp / ".key", std::filesystem::perms::none);
                auto result = load_or_create_master_key(temp.path());
                if (result) return "an unreadable key was read";
                // io_error() is null for other kinds of error, so this test has to come before its
                // kind is read.
                if (result.error().io_error() == nullptr) return "not an I/O error: " + message_of(result.error());
                if (result.error().io_error()->kind != platform::IoErrorKind::PermissionDenied) {
                  return "not a permission error: " + message_of(result.error());
                }
                const std::string expected =
                    "Failed to read master key at " + (temp / ".key").string() + ": Permission denied";
                if (message_of(result.error()) != expected) return "message: " + message_of(result.error());
                return std::nullopt;
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST(MasterKeyFile, UncreatableFolderIsAnIoError) {
  TempDir temp;
  // A regular file stands where the parent folder should be, so creating the folder fails even for
  // root.
  write_file_text(temp / "file", "x");
  auto result = load_or_create_master_key(temp / "file/sub");
  ASSERT_FALSE(result);
  ASSERT_NE(result.error().io_error(), nullptr);
  // rfind with position 0 tests for a prefix; the system's own error text after the colon is left
  // open.
  EXPECT_EQ(message_of(result.error()).rfind("Failed to create config dir " + (temp / "file/sub").string() + ": ", 0), 0u);
}

TEST(MasterKeyFile, ConcurrentCreatorsAgreeOnOneKey) {
  TempDir temp;
  constexpr int kThreads = 8;
  // Each thread writes to its own element and the vector is not resized, so no lock is needed. The
  // main thread reads it after the joins.
  std::vector<std::string> keys(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // The folder does not exist yet, so the threads race to create it as well as the key. A
      // thread that loses must return the winner's key and not its own.
      auto key = load_or_create_master_key(temp / "shared");
      if (key) keys[i] = std::string(key->bytes()); else ++failures;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  for (const auto& key : keys) EXPECT_EQ(key, keys.front());
  EXPECT_EQ(names_in(temp / "shared"), (std::set<std::string>{".key"}));
}

TEST(EncValue, RoundTripsAndHasTheDocumentedShape) {
  const auto key = key_of('a');
  // size() counts bytes, not characters, which matters for the text outside ASCII.
  for (const std::string& text : std::vector<std::string>{"", "AKIDEXAMPLE", "ключ секрета 秘密", std::string(1000, 'x')}) {
    auto sealed = encrypt_enc_value(key, text);
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(sealed->starts_with("ENC:"));
    const std::string body = sealed->substr(4);
    // Base64 turns each started group of 3 bytes into 4 characters. 11 bytes of text plus 28 of
    // nonce and tag make 39, so 13 groups and 52 characters.
    EXPECT_EQ(body.size(), 4 * ((text.size() + 28 + 2) / 3));
    auto bytes = platform::base64_decode(body);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), text.size() + 28);
    auto plain = decrypt_enc_value(key, *sealed);
    ASSERT_TRUE(plain) << message_of(plain.error());
    EXPECT_EQ(*plain, text);
  }
  auto empty = encrypt_enc_value(key, "");
  // Empty text still carries 28 bytes: 10 groups, so 40 characters after the prefix. The last
  // group holds one byte, hence two padding signs.
  EXPECT_EQ(empty->size(), 4u + 40u);
  EXPECT_TRUE(empty->ends_with("=="));
}

// GCM loses its protection when a nonce is used twice with one key, so equal texts must give
// different sealed values.
TEST(EncValue, FreshNonceEveryTime) {
  const auto key = key_of('a');
  EXPECT_NE(*encrypt_enc_value(key, "same"), *encrypt_enc_value(key, "same"));
}

TEST(EncValue, DecryptionFailures) {
  const auto key = key_of('a');
  const std::string sealed = *encrypt_enc_value(key, "secret");
  const std::string body = sealed.substr(4);
  std::string raw = *platform::base64_decode(body);
  // "secret" gives 6 + 28 = 34 bytes, one more than a multiple of 3, so there is padding to remove
  // and the case really differs from the valid value.
  std::string unpadded = body;
  while (unpadded.ends_with('=')) unpadded.pop_back();

  struct Case {
    std::string name;
    std::string value;
    std::string message;
  };
  // The checks run in the order prefix, base64, length, decryption. 27 bytes is one short of a
  // nonce and a tag with no text between them.
  std::vector<Case> cases{
      {"no prefix", "secret", "value is not ENC:-prefixed"},
      {"lower-case prefix", "enc:" + body, "value is not ENC:-prefixed"},
      {"prefix only", "ENC:", "Ciphertext too short (missing nonce/tag)"},
      {"27 bytes", "ENC:" + platform::base64_encode(std::string(27, 'x')),
       "Ciphertext too short (missing nonce/tag)"},
      {"bad base64", "ENC:@@@@", "Invalid base64 ciphertext: "},
      {"padding missing", "ENC:" + unpadded, "Invalid base64 ciphertext: "},
  };
  // The positions fall in the nonce, the first ciphertext byte and the last tag byte. GCM
  // authenticates all three, so one changed bit anywhere gives the same failure.
  for (const std::size_t position : {std::size_t{0}, std::size_t{12}, raw.size() - 1}) {
    std::string flipped = raw;
    flipped[position] = static_cast<char>(flipped[position] ^ 0x01);
    cases.push_back({"bit flip at " + std::to_string(position), "ENC:" + platform::base64_encode(flipped),
                     "AES-GCM decrypt failed: aead::Error"});
  }
  for (const auto& c : cases) {
    auto result = decrypt_enc_value(key, c.value);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::ValidationError) << c.name;
    EXPECT_EQ(message_of(result.error()).rfind(c.message, 0), 0u)
        << c.name << ": " << message_of(result.error());
  }
}

// A wrong key can't be told from altered data: the tag check fails in both cases with the same
// message.
TEST(EncValue, WrongKeyFails) {
  auto sealed = encrypt_enc_value(key_of('a'), "secret");
  auto result = decrypt_enc_value(key_of('b'), *sealed);
  ASSERT_FALSE(result);
  EXPECT_EQ(message_of(result.error()), "AES-GCM decrypt failed: aead::Error");
}

TEST(EncValue, PlainTextMustBeUtf8) {
  const auto key = key_of('a');
  // Encryption takes the bytes as they are; only decryption insists on UTF-8. The reported
  // position counts from 0, so 0xFF after "ab" is at byte 2.
  auto sealed = encrypt_enc_value(key, "ab\xFF");
  auto result = decrypt_enc_value(key, *sealed);
  ASSERT_FALSE(result);
  EXPECT_EQ(message_of(result.error()),
            "Decrypted value is not valid UTF-8: invalid utf-8 sequence at byte 2");
}

TEST(EncValue, DecryptIfEncryptedUsesTheFolderKey) {
  TempDir temp;
  auto key = load_or_create_master_key(temp.path());
  ASSERT_TRUE(key);
  // The value is both input and output: a successful call replaces the sealed text with the plain
  // one.
  std::optional<std::string> value = *encrypt_enc_value(*key, "plain");
  ASSERT_TRUE(decrypt_if_encrypted(value, temp.path()));
  EXPECT_EQ(value, "plain");

  // None of these starts with exactly "ENC:". The folder has no key, so success shows that such
  // values are passed through without loading one.
  for (std::optional<std::string> untouched :
       {std::optional<std::string>{}, std::optional<std::string>{"ENC"}, std::optional<std::string>{"enc:xyz"},
        std::optional<std::string>{"plain"}}) {
    const auto before = untouched;
    ASSERT_TRUE(decrypt_if_encrypted(untouched, temp / "no-key-here"));
    EXPECT_EQ(untouched, before);
  }
}

TEST(SecretValueRules, PlaceholdersAndPrefix) {
  EXPECT_TRUE(is_placeholder("<YOUR_ACCESS_KEY_ID>"));
  // Opening and closing angle brackets are enough, even with nothing between them.
  EXPECT_TRUE(is_placeholder("<>"));
  EXPECT_FALSE(is_placeholder("<YOUR_ACCESS_KEY_ID"));
  EXPECT_FALSE(is_placeholder(""));
  // This looks at the prefix alone. "ENC:" counts as encrypted here, although decrypting it fails
  // as too short.
  EXPECT_TRUE(is_enc_value("ENC:"));
  EXPECT_FALSE(is_enc_value("enc:abc"));
}

}  // namespace
}  // namespace zib::infra
