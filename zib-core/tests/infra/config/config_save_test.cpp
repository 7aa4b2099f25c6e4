/*
 * Checks that saving a configuration encrypts its credentials, keeps the files private and never
 * exposes a half-written file. save_config is given a configuration with plain values and a path;
 * the tests then look at the raw text, at what load_config_file returns and at what
 * resolve_profile makes of it. Loading leaves encrypted values as they are, and resolving turns
 * them back into plain text with the config folder at hand. A save leaves the config, `.key` and
 * `config.toml.lock` in the folder, and comparing the exact set of names would show a leftover
 * temporary file.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "infra/config/config_document.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/config_save.hpp"
#include "infra/config/config_set.hpp"
#include "infra/config/profile_resolution.hpp"
#include "infra/secrets/secret_value.hpp"
#include "infra/test_support.hpp"

namespace zib::infra {
namespace {

using namespace test_support;

// Mixes the cases that encryption has to tell apart: a placeholder in angle brackets, a plain
// secret, an empty token, credentials inside three override sections, and ordinary fields.
ConfigFile sample_config() {
  ConfigFile config;
  Profile& p = config.profiles["default"];
  p.region = "cn-north-1";
  p.access_key_id = "<YOUR_ACCESS_KEY_ID>";
  p.secret_access_key = "plain-shared-secret";
  p.security_token = "";
  p.endpoint = "https://zib-cn-north-1.example.com";
  p.jov_zib.emplace().access_key_id = "AKID-JOV";
  p.jov_zib->account_id = "2100000001";
  p.kelmor.emplace().access_key_id = "AKID-KELMOR";
  p.kelmor->auth_endpoint = "https://auth.example.com";
  p.zibtable.emplace().security_token = "table-token";
  return config;
}

// Folders missing along the path are created with owner-only access, not just the last one. The
// key file appears even though an empty configuration has nothing to encrypt.
TEST(ConfigSave, CreatesPrivateFolderKeyAndFile) {
  TempDir temp;
  const auto path = temp / "a/b/.zib/config.toml";
  ASSERT_TRUE(save_config(ConfigFile{}, path));
  EXPECT_EQ(read_file_text(path), "");  // an empty configuration is an empty file
  EXPECT_EQ(mode_of(temp / "a"), 0700u);
  EXPECT_EQ(mode_of(temp / "a/b/.zib"), 0700u);
  EXPECT_EQ(mode_of(temp / "a/b/.zib/.key"), 0600u);
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(mode_of(temp / "a/b/.zib/config.toml.lock"), 0600u);
  EXPECT_EQ(names_in(temp / "a/b/.zib"),
            (std::set<std::string>{".key", "config.toml", "config.toml.lock"}));
}

TEST(ConfigSave, EncryptsEveryCredentialButPlaceholdersEmptyAndStoredValues) {
  TempDir temp;
  const auto path = temp / "config.toml";
  const ConfigFile config = sample_config();
  ASSERT_TRUE(save_config(config, path));
  EXPECT_EQ(config, sample_config());  // the caller keeps its plain values

  // The search runs on the raw file text, so a secret left in any section would be found.
  const std::string text = read_file_text(path);
  for (const char* plain : {"plain-shared-secret", "AKID-JOV", "AKID-KELMOR", "table-token"}) {
    EXPECT_EQ(text.find(plain), std::string::npos) << plain;
  }
  // account_id and the endpoints are not credentials and stay readable. The placeholder and the
  // empty token are credential fields, but hold nothing to hide.
  for (const char* kept : {"access_key_id = \"<YOUR_ACCESS_KEY_ID>\"", "security_token = \"\"",
                           "region = \"cn-north-1\"", "account_id = \"2100000001\"",
                           "auth_endpoint = \"https://auth.example.com\""}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
  }

  auto loaded = load_config_file(path);
  ASSERT_TRUE(loaded);
  const Profile& stored = loaded->profiles.at("default");
  // Loading does not decrypt, which lets a loaded configuration be saved again without touching
  // its secrets.
  EXPECT_TRUE(is_enc_value(*stored.secret_access_key));
  EXPECT_TRUE(is_enc_value(*stored.jov_zib->access_key_id));
  EXPECT_TRUE(is_enc_value(*stored.kelmor->access_key_id));
  EXPECT_TRUE(is_enc_value(*stored.zibtable->security_token));

  // The access key comes from the jov-zib section, which wins over the shared placeholder. The
  // secret is absent there and falls back to the shared value, and the empty shared token resolves
  // to unset.
  auto resolved = resolve_profile(*loaded, "default", ConfigSection::JovZib, config_dir_of(path));
  ASSERT_TRUE(resolved) << message_of(resolved.error());
  EXPECT_EQ(resolved->access_key_id.value, "AKID-JOV");
  EXPECT_EQ(resolved->secret_access_key.value, "plain-shared-secret");
  EXPECT_EQ(resolved->security_token, SourcedText::unset());
  auto table = resolve_profile(*loaded, "default", ConfigSection::ZibTable, config_dir_of(path));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->security_token.value, "table-token");
}

// Values already encrypted must be written as they are; encrypting them again would change the
// bytes and wrap one ciphertext in another. With the one region change undone, the whole second
// file has to equal the first.
TEST(ConfigSave, LoadChangeSaveKeepsOtherStoredValuesByteForByte) {
  TempDir temp;
  const auto path = temp / "config.toml";
  ASSERT_TRUE(save_config(sample_config(), path));
  const std::string first = read_file_text(path);

  auto loaded = load_config_file(path);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(set_config_value(*loaded, {"default", "region"}, "cn-south-1"));
  ASSERT_TRUE(save_config(*loaded, path));
  std::string second = read_file_text(path);
  const auto at = second.find("cn-south-1");
  ASSERT_NE(at, std::string::npos);
  second.replace(at, std::string("cn-south-1").size(), "cn-north-1");
  EXPECT_EQ(second, first);
}

// 9223372036854775808 fits the unsigned field, so set_config_value takes it, but it is one above
// the largest TOML integer and the save fails. The old file must survive that. The key and lock
// files exist afterwards, so a failed save can still leave these two behind.
TEST(ConfigSave, CountAboveTheTomlRangeLeavesThePreviousFile) {
  TempDir temp;
  const auto path = temp / "config.toml";
  write_file_text(path, "[keep]\nregion = \"old\"\n");
  ConfigFile config;
  ASSERT_TRUE(set_config_value(config, {"p", "requesttimeout"}, "9223372036854775808"));
  auto saved = save_config(config, path);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().variant(), agent::CliErrorVariant::ValidationError);
  // rfind with start position 0 can match just at the beginning, which makes this a prefix test.
  EXPECT_EQ(message_of(saved.error()).rfind("Failed to serialize config: ", 0), 0u);
  EXPECT_EQ(read_file_text(path), "[keep]\nregion = \"old\"\n");
  EXPECT_EQ(names_in(temp.path()),
            (std::set<std::string>{".key", "config.toml", "config.toml.lock"}));
}

// A path without a folder part must put the key into the current folder too.
TEST(ConfigSave, BareFileNameUsesTheCurrentFolder) {
  TempDir temp;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  auto saved = save_config(sample_config(), "config.toml");
  // The working folder is restored before the assertion, because a failing ASSERT returns at once
  // and would leave later tests in the temporary folder.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(saved) << message_of(saved.error());
  EXPECT_TRUE(std::filesystem::exists(temp / ".key"));
  EXPECT_TRUE(std::filesystem::exists(temp / "config.toml"));
}

// A regular file stands where a parent folder is needed, so creating the folder fails. The tail of
// the message is left open because it comes from the system.
TEST(ConfigSave, UncreatableFolderIsAnIoError) {
  TempDir temp;
  write_file_text(temp / "file", "x");
  auto saved = save_config(ConfigFile{}, temp / "file/sub/config.toml");
  ASSERT_FALSE(saved);
  ASSERT_EQ(saved.error().variant(), agent::CliErrorVariant::Io);
  EXPECT_EQ(message_of(saved.error()).rfind("Failed to create config dir " + (temp / "file/sub").string() + ": ", 0), 0u);
}

// The region appears in both fields, so the small and large configurations differ in content as
// well as in length. With 400 profiles the filler alone is 40,000 characters, which gives a reader
// a chance to meet an unfinished write.
ConfigFile numbered_config(int profiles, const std::string& region) {
  ConfigFile config;
  for (int i = 0; i < profiles; ++i) {
    Profile& p = config.profiles["profile-" + std::to_string(i)];
    p.region = region;
    p.endpoint = "https://zib-" + region + ".example.com/" + std::string(100, 'x');
  }
  return config;
}

// A reader running during saves finds the whole old or the whole new file,
// never a missing, empty or partial one.
TEST(ConfigSave, ReadersNeverSeeAPartialOrMissingFile) {
  TempDir temp;
  const auto path = temp / "config.toml";
  const ConfigFile small = numbered_config(3, "small");
  const ConfigFile large = numbered_config(400, "large");
  ASSERT_TRUE(save_config(small, path));

  // Even rounds write the large configuration and odd rounds the small one, so the file both grows
  // and shrinks while it is being read.
  const auto seen = read_during_saves(
      100,
      [&](int round) { return static_cast<bool>(save_config(round % 2 == 0 ? large : small, path)); },
      [&] {
        // A missing file loads as an empty configuration without an error. It equals neither
        // version, so the comparison also catches a moment when the file is gone.
        auto loaded = load_config_file(path);
        return loaded && (*loaded == small || *loaded == large);
      });
  ASSERT_TRUE(seen.all_saves_succeeded);
  EXPECT_EQ(seen.bad_reads, 0);
  // Without this check the test would pass even if the reader had never run.
  EXPECT_GT(seen.reads, 0);
  EXPECT_EQ(names_in(temp.path()),
            (std::set<std::string>{".key", "config.toml", "config.toml.lock"}));
}

}  // namespace
}  // namespace zib::infra
