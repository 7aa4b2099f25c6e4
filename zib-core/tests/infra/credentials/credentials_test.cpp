#include <gtest/gtest.h>

#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_document.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "infra/secrets/secret_value.hpp"
#include "infra/test_support.hpp"

namespace zib::infra {
namespace {

using namespace test_support;

constexpr const char* kCanonicalCredentials = R"(schema_version = 1

[Zeta]
access_key_id = "AK-Z"

[alpha.zib]
secret_access_key = "SK-ZIB"

[alpha.jov-zib]
access_key_id = "ENC:c3RvcmVk"
security_token = ""

[alpha.kelmor.oauth]
access_token = "at"
refresh_token = "rt"
expires_at = "2025-01-02T03:04:05Z"
token_type = "Bearer"
scope = ["files.read", "files.write"]
instance_id = "inst"
user_id = "user"
auth_endpoint = "https://auth.example.com"

[empty]

[k.kelmor]
access_key_id = "AK-K"
)";

TEST(CredentialsDocument, CanonicalDocumentRoundTripsByteForByte) {
  auto file = parse_credentials_document(kCanonicalCredentials);
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(render_credentials_document(*file), kCanonicalCredentials);
  EXPECT_EQ(credential_profile_names(*file),
            (std::vector<std::string>{"Zeta", "alpha", "empty", "k"}));
  const auto& oauth = *file->profiles.at("alpha").kelmor->oauth;
  EXPECT_EQ(oauth.scope, (std::vector<std::string>{"files.read", "files.write"}));
  EXPECT_EQ(file->profiles.at("empty"), CredentialProfile{});
}

TEST(CredentialsDocument, SpellingsAndFieldsThatAreNotWrittenBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"schema_version = 1\n[d.jov_zib]\naccess_key_id = \"a\"\n",
       "schema_version = 1\n\n[d.jov-zib]\naccess_key_id = \"a\"\n"},
      {"schema_version = 1\n[d.kelmor.oauth]\nclient_id = \"cid\"\nscope = []\ntoken_type = \"Bearer\"\n",
       "schema_version = 1\n\n[d.kelmor.oauth]\ntoken_type = \"Bearer\"\n"},
      {"schema_version = 1\n", "schema_version = 1\n"},
  };
  for (const auto& [input, output] : cases) {
    auto file = parse_credentials_document(input);
    ASSERT_TRUE(file) << input;
    EXPECT_EQ(render_credentials_document(*file), output);
  }
  auto with_client = parse_credentials_document("schema_version = 1\n[d.kelmor.oauth]\nclient_id = \"cid\"\n");
  EXPECT_EQ(with_client->profiles.at("d").kelmor->oauth->client_id, "cid");
}

TEST(CredentialsDocument, Refusals) {
  const char* refused[] = {
      "[d]\naccess_key_id = \"a\"\n",
      "schema_version = \"1\"\n",
      "schema_version = -1\n",
      "schema_version = 1\n[d]\nregion = \"r\"\n",
      "schema_version = 1\n[d.kelmor]\nregion = \"r\"\n",
      "schema_version = 1\n[d.kelmor.oauth]\nexpires_in = 3600\n",
      "schema_version = 1\n[d.zib]\nendpoint = \"e\"\n",
      "schema_version = 1\n[d.jov-zib]\n[d.jov_zib]\n",
      "schema_version = 1\n[d.kelmor.oauth]\nscope = \"files.read\"\n",
      "schema_version = 1\n[d.kelmor.oauth]\nscope = [\"a\", 1]\n",
      "schema_version = 1\n[d]\naccess_key_id = 5\n",
      "schema_version = 1\nd = \"not a table\"\n",
      "schema_version = 1\n[d]\nkelmor = \"x\"\n",
      "schema_version = 1\n[d\n",
  };
  for (const char* text : refused) EXPECT_FALSE(parse_credentials_document(text)) << text;
}

TEST(CredentialsFileRead, MissingFileIsTheEmptyDocument) {
  TempDir temp;
  auto file = read_credentials_file(temp / "credentials.toml");
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, CredentialsFile{});
  EXPECT_EQ(file->schema_version, 1u);

  auto keys = apply_stored_credentials(*file, "default", CredentialSection::JovZib, temp / "credentials.toml");
  ASSERT_TRUE(keys);
  EXPECT_EQ(*keys, StoredCredentials{});
  auto oauth = read_credentials_profile(*file, "default", temp / "credentials.toml");
  ASSERT_TRUE(oauth);
  EXPECT_EQ(*oauth, StoredOAuthCredentials{});
}

TEST(CredentialsFileRead, Failures) {
  TempDir temp;
  std::filesystem::create_directory(temp / "dir.toml");
  write_file_text(temp / "no-version.toml", "[d]\n");
  write_file_text(temp / "version-2.toml", "schema_version = 2\n");
  write_file_text(temp / "unknown.toml", "schema_version = 1\n[d]\nregion = \"r\"\n");
  write_file_text(temp / "latin1.toml", "schema_version = 1\n[d]\naccess_key_id = \"\xE9\"\n");
  struct Case {
    const char* file;
    agent::CliErrorVariant variant;
    std::string message;
  };
  const auto parse_message = [&](const char* name) {
    return "Failed to parse credentials file " + (temp / name).string() +
           "; validate its TOML syntax and schema";
  };
  const Case cases[] = {
      {"dir.toml", agent::CliErrorVariant::ConfigMissing,
       "Failed to read credentials file " + (temp / "dir.toml").string() + ": Is a directory"},
      {"latin1.toml", agent::CliErrorVariant::ConfigMissing,
       "Failed to read credentials file " + (temp / "latin1.toml").string() +
           ": stream did not contain valid UTF-8"},
      {"no-version.toml", agent::CliErrorVariant::ValidationError, parse_message("no-version.toml")},
      {"unknown.toml", agent::CliErrorVariant::ValidationError, parse_message("unknown.toml")},
      {"version-2.toml", agent::CliErrorVariant::ValidationError,
       "unsupported credentials schema_version 2; expected 1"},
  };
  for (const auto& c : cases) {
    auto result = read_credentials_file(temp / c.file);
    ASSERT_FALSE(result) << c.file;
    EXPECT_EQ(result.error().variant(), c.variant) << c.file;
    EXPECT_EQ(message_of(result.error()), c.message);
  }
}

CredentialsFile sample_file() {
  CredentialsFile file;
  EXPECT_TRUE(set_credentials_profile_value(file, "default", CredentialSection::ProfileLevel, "access_key_id", "AK-SHARED"));
  EXPECT_TRUE(set_credentials_profile_value(file, "default", CredentialSection::JovZib, "secret_access_key", "SK-JOV"));
  EXPECT_TRUE(set_credentials_profile_value(file, "default", CredentialSection::Zib, "security_token", ""));
  EXPECT_TRUE(set_credentials_profile_value(file, "drive", CredentialSection::Kelmor, "access_key_id", "AK-DRIVE"));
  StoredOAuthCredentials oauth;
  oauth.access_token = "ACCESS-TOKEN";
  oauth.refresh_token = "REFRESH-TOKEN";
  oauth.expires_at = "2025-01-02T03:04:05Z";
  oauth.token_type = "Bearer";
  oauth.scope = {"a", "b"};
  oauth.client_id = "client";
  oauth.user_id = "user-1";
  EXPECT_TRUE(store_kelmor_credentials(file, "drive", oauth));
  return file;
}

TEST(CredentialsFileSave, SealsSecretsWithPrivatePermissions) {
  TempDir temp;
  const auto path = temp / "creds/credentials.toml";
  const CredentialsFile file = sample_file();
  ASSERT_TRUE(save_credentials_file(file, path));
  EXPECT_EQ(file, sample_file());  // the caller keeps its plain values
  EXPECT_EQ(mode_of(temp / "creds"), 0700u);
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(mode_of(temp / "creds/.key"), 0600u);

  const std::string text = read_file_text(path);
  for (const char* secret : {"AK-SHARED", "SK-JOV", "AK-DRIVE", "ACCESS-TOKEN", "REFRESH-TOKEN"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(text.find("client"), std::string::npos);
  EXPECT_NE(text.find("expires_at = \"2025-01-02T03:04:05Z\""), std::string::npos);
  EXPECT_NE(text.find("user_id = \"user-1\""), std::string::npos);

  auto stored = read_credentials_file(path);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(is_enc_value(*stored->profiles.at("default").zib->security_token));  // empty too

  auto jov = apply_stored_credentials(*stored, "default", CredentialSection::JovZib, path);
  ASSERT_TRUE(jov) << message_of(jov.error());
  EXPECT_EQ(*jov, (StoredCredentials{"AK-SHARED", "SK-JOV", std::nullopt}));
  auto zib = apply_stored_credentials(*stored, "default", CredentialSection::Zib, path);
  EXPECT_EQ(*zib, (StoredCredentials{"AK-SHARED", std::nullopt, ""}));
  auto level = apply_stored_credentials(*stored, "default", CredentialSection::ProfileLevel, path);
  EXPECT_EQ(*level, (StoredCredentials{"AK-SHARED", std::nullopt, std::nullopt}));
  auto drive = apply_stored_credentials(*stored, "drive", CredentialSection::Kelmor, path);
  EXPECT_EQ(*drive, (StoredCredentials{"AK-DRIVE", std::nullopt, std::nullopt}));
  auto no_kelmor = apply_stored_credentials(*stored, "default", CredentialSection::Kelmor, path);
  EXPECT_EQ(*no_kelmor, StoredCredentials{});

  auto oauth = read_credentials_profile(*stored, "drive", path);
  ASSERT_TRUE(oauth);
  EXPECT_EQ(oauth->access_token, "ACCESS-TOKEN");
  EXPECT_EQ(oauth->refresh_token, "REFRESH-TOKEN");
  EXPECT_EQ(oauth->scope, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(oauth->client_id);

  // Saving what was read leaves every stored value as it was.
  ASSERT_TRUE(save_credentials_file(*stored, path));
  EXPECT_EQ(read_file_text(path), text);
}

TEST(CredentialsFileSave, RefusesTheReservedProfileNameBeforeTouchingAnything) {
  TempDir temp;
  CredentialsFile file;
  file.profiles["schema_version"] = {};
  auto saved = save_credentials_file(file, temp / "new/credentials.toml");
  ASSERT_FALSE(saved);
  EXPECT_EQ(message_of(saved.error()), "'schema_version' is reserved and cannot be used as a credentials profile");
  EXPECT_FALSE(std::filesystem::exists(temp / "new"));

  CredentialsFile empty;
  auto set = set_credentials_profile_value(empty, "schema_version", CredentialSection::ProfileLevel, "access_key_id", "x");
  ASSERT_FALSE(set);
  EXPECT_TRUE(empty.profiles.empty());
  EXPECT_FALSE(store_kelmor_credentials(empty, "schema_version", {}));
}

TEST(CredentialStore, LookupRules) {
  TempDir temp;
  const auto path = temp / "credentials.toml";
  auto key = load_or_create_master_key(temp.path());
  ASSERT_TRUE(key);

  CredentialsFile file;
  CredentialProfile& p = file.profiles["p"];
  p.access_key_id = "plain-shared";
  p.jov_zib.emplace().secret_access_key = *encrypt_enc_value(*key, "sealed-secret");
  auto keys = apply_stored_credentials(file, "p", CredentialSection::JovZib, path);
  ASSERT_TRUE(keys);
  EXPECT_EQ(*keys, (StoredCredentials{"plain-shared", "sealed-secret", std::nullopt}));

  // A broken stored value at profile level fails even where the table has its own.
  p.security_token = "ENC:broken";
  p.zib.emplace().security_token = "own";
  auto broken = apply_stored_credentials(file, "p", CredentialSection::Zib, path);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().variant(), agent::CliErrorVariant::ValidationError);

  // Plain values are handed out without looking for a key.
  CredentialsFile plain;
  plain.profiles["q"].access_key_id = "AK";
  auto handed = apply_stored_credentials(plain, "q", CredentialSection::Zib, temp / "no-key/credentials.toml");
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->access_key_id, "AK");
  EXPECT_FALSE(std::filesystem::exists(temp / "no-key"));

  // A stored value without a key file is an error, and no key is made.
  CredentialsFile sealed;
  sealed.profiles["q"].access_key_id = p.jov_zib->secret_access_key;
  auto without_key = apply_stored_credentials(sealed, "q", CredentialSection::ProfileLevel,
                                              temp / "no-key/credentials.toml");
  ASSERT_FALSE(without_key);
  EXPECT_EQ(without_key.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_FALSE(std::filesystem::exists(temp / "no-key"));
}

// A value whose sealed bytes were changed: valid base64, failing the tag.
std::string tampered(const MasterKey& key, std::string_view text) {
  std::string sealed = *encrypt_enc_value(key, text);
  char& c = sealed[14];
  c = c == 'A' ? 'B' : 'A';
  return sealed;
}

TEST(CredentialStore, AValueThatCannotBeDecryptedIsNamedWithTheWayToStoreItAgain) {
  TempDir temp;
  const auto path = temp / "credentials.toml";
  auto key = load_or_create_master_key(temp.path());
  ASSERT_TRUE(key);
  struct Case {
    CredentialSection reader;
    std::string label;
    std::string fix;
  };
  const Case cases[] = {
      {CredentialSection::Zib, "secret_access_key of [p.zib]", "zib-cli --credentials-path"},
      {CredentialSection::JovZib, "secret_access_key of [p.jov-zib]", "jov-zib-cli --credentials-path"},
      {CredentialSection::Kelmor, "secret_access_key of [p.kelmor]", "jov-kelmor-cli --credentials-path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CredentialsFile file;
    CredentialProfile& p = file.profiles["p"];
    p.zib.emplace().secret_access_key = tampered(*key, "s1");
    p.jov_zib.emplace().secret_access_key = tampered(*key, "s2");
    p.kelmor.emplace().secret_access_key = tampered(*key, "s3");
    auto failed = apply_stored_credentials(file, "p", c.reader, path);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().variant(), agent::CliErrorVariant::ValidationError);
    const std::string table = c.label.substr(c.label.find("[p.") + 3, c.label.size() - c.label.find("[p.") - 4);
    EXPECT_EQ(message_of(failed.error()),
              "Cannot decrypt " + c.label + " in credentials file " + path.string() +
                  ": AES-GCM decrypt failed: aead::Error. The value or the master key " + (temp / ".key").string() +
                  " was changed after the value was stored; store it again with `" + c.fix + " " + path.string() +
                  " config set p." + table + ".secret_access_key -` (it reads the value from standard input).");
    EXPECT_EQ(failed.error().fix_command(),
              c.fix + " " + path.string() + " config set p." + table + ".secret_access_key -");
  }
  EXPECT_EQ(agent::CliError::validation("bad value").fix_command(), std::nullopt);
}

TEST(CredentialStore, LeavingOutWhatCannotBeDecryptedKeepsTheRest) {
  TempDir temp;
  const auto path = temp / "credentials.toml";
  auto key = load_or_create_master_key(temp.path());
  ASSERT_TRUE(key);
  CredentialsFile file;
  CredentialProfile& p = file.profiles["p"];
  p.access_key_id = tampered(*key, "shared-id");
  p.secret_access_key = tampered(*key, "shared-secret");
  p.jov_zib.emplace().access_key_id = *encrypt_enc_value(*key, "own-id");
  p.jov_zib->security_token = tampered(*key, "own-token");
  p.kelmor.emplace().oauth.emplace().refresh_token = tampered(*key, "rt");
  p.kelmor->oauth->access_token = *encrypt_enc_value(*key, "at");

  // The section's readable key hides the unreadable shared one; an unreadable
  // section value hides a readable shared one too (it is absent, not shared).
  auto kept = apply_stored_credentials(file, "p", CredentialSection::JovZib, path, UnreadableSecrets::LeaveOut);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, (StoredCredentials{"own-id", std::nullopt, std::nullopt}));
  const auto unreadable = unreadable_stored_secrets(file, "p", CredentialSection::JovZib, path);
  ASSERT_EQ(unreadable.size(), 3u);
  EXPECT_EQ(secret_table_label(unreadable[0]) + " " + unreadable[0].field, "[p] access_key_id");
  EXPECT_EQ(secret_table_label(unreadable[1]) + " " + unreadable[1].field, "[p] secret_access_key");
  EXPECT_EQ(secret_table_label(unreadable[2]) + " " + unreadable[2].field, "[p.jov-zib] security_token");

  auto tokens = read_credentials_profile(file, "p", path, UnreadableSecrets::LeaveOut);
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->access_token, "at");
  EXPECT_FALSE(tokens->refresh_token);
  const auto drive = unreadable_stored_secrets(file, "p", CredentialSection::Kelmor, path);
  ASSERT_EQ(drive.size(), 1u);
  EXPECT_EQ(secret_table_label(drive[0]), "[p.kelmor.oauth]");
  auto refused = read_credentials_profile(file, "p", path);
  ASSERT_FALSE(refused);
  EXPECT_NE(message_of(refused.error()).find("refresh_token of [p.kelmor.oauth]"), std::string::npos);
  EXPECT_NE(message_of(refused.error()).find("sign in again with `jov-kelmor-cli --credentials-path " +
                                             path.string() + " --profile p auth login`"),
            std::string::npos)
      << message_of(refused.error());
  EXPECT_TRUE(unreadable_stored_secrets(CredentialsFile{}, "p", CredentialSection::Zib, path).empty());
}

TEST(CredentialStore, AMasterKeyThatIsGoneOrDamagedIsNamedWithTheEntry) {
  TempDir temp;
  const auto path = temp / "credentials.toml";
  auto key = load_or_create_master_key(temp.path());
  ASSERT_TRUE(key);
  CredentialsFile file;
  file.profiles["p"].kelmor.emplace().access_key_id = *encrypt_enc_value(*key, "id");
  file.profiles["p"].kelmor->secret_access_key = *encrypt_enc_value(*key, "secret");

  write_file_text(temp / ".key", std::string(31, 'k'));
  auto damaged = apply_stored_credentials(file, "p", CredentialSection::Kelmor, path);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().variant(), agent::CliErrorVariant::ValidationError);
  const std::string message = message_of(damaged.error());
  EXPECT_NE(message.find("Cannot decrypt access_key_id of [p.kelmor] in credentials file " + path.string() +
                         ": Master key at " + (temp / ".key").string() + " is corrupted (expected 32 bytes, found 31)"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Restore the master key"), std::string::npos) << message;
  // The key is loaded once for the lookup: both values are listed with it.
  const auto unreadable = unreadable_stored_secrets(file, "p", CredentialSection::Kelmor, path);
  ASSERT_EQ(unreadable.size(), 2u);
  EXPECT_TRUE(unreadable[0].key_unusable && unreadable[1].key_unusable);

  std::filesystem::remove(temp / ".key");
  auto gone = apply_stored_credentials(file, "p", CredentialSection::Kelmor, path);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_NE(message_of(gone.error()).find("Store it again with `jov-kelmor-cli --credentials-path"), std::string::npos)
      << message_of(gone.error());
  EXPECT_FALSE(std::filesystem::exists(temp / ".key"));
}

TEST(CredentialStore, TheStoreAgainCommandQuotesAPathTheShellWouldSplit) {
  const UnreadableSecret secret{"work", "", "access_key_id", agent::CliError::validation("x"), false};
  EXPECT_EQ(store_again_command(secret, CredentialSection::JovZib, std::filesystem::path("/my files/creds.toml")),
            "jov-zib-cli --credentials-path '/my files/creds.toml' config set work.access_key_id -");
  EXPECT_EQ(store_again_command(secret, CredentialSection::Zib, std::nullopt), "zib-cli config set work.access_key_id -");
}

TEST(CredentialStore, ChangingOperations) {
  CredentialsFile file;
  auto unsupported = set_credentials_profile_value(file, "p", CredentialSection::Kelmor, "region", "r");
  ASSERT_FALSE(unsupported);
  EXPECT_EQ(message_of(unsupported.error()), "unsupported credential field 'region'");
  ASSERT_TRUE(file.profiles.at("p").kelmor);  // created before the field was checked
  EXPECT_FALSE(file.profiles.at("p").kelmor->oauth);

  EXPECT_FALSE(has_stored_kelmor_oauth(file, "p"));
  StoredOAuthCredentials oauth;
  oauth.expires_at = "2025-01-01T00:00:00Z";
  ASSERT_TRUE(store_kelmor_credentials(file, "p", oauth));
  EXPECT_FALSE(has_stored_kelmor_oauth(file, "p"));
  oauth.refresh_token = "rt";
  ASSERT_TRUE(store_kelmor_credentials(file, "p", oauth));
  EXPECT_TRUE(has_stored_kelmor_oauth(file, "p"));

  remove_kelmor_oauth_credentials(file, "p");
  EXPECT_FALSE(file.profiles.at("p").kelmor->oauth);
  EXPECT_TRUE(file.profiles.at("p").kelmor);
  remove_kelmor_oauth_credentials(file, "missing");
  EXPECT_FALSE(file.profiles.contains("missing"));
}

// One thread saves again and again while another reads: the reader always
// finds a whole file, with every profile's secrets.
TEST(CredentialsFileSave, ReadersNeverSeeAPartialOrMissingFile) {
  TempDir temp;
  const auto path = temp / "credentials.toml";
  CredentialsFile first;
  CredentialsFile second;
  for (int i = 0; i < 200; ++i) {
    const std::string name = "profile-" + std::to_string(i);
    ASSERT_TRUE(set_credentials_profile_value(first, name, CredentialSection::JovZib, "access_key_id", "AK1-" + name));
    ASSERT_TRUE(set_credentials_profile_value(second, name, CredentialSection::JovZib, "access_key_id", "AK2-" + name));
  }
  ASSERT_TRUE(save_credentials_file(first, path));

  const auto seen = read_during_saves(
      60,
      [&](int round) { return static_cast<bool>(save_credentials_file(round % 2 == 0 ? second : first, path)); },
      [&] {
        auto stored = read_credentials_file(path);
        if (!stored || stored->profiles.size() != 200) return false;
        auto keys = apply_stored_credentials(*stored, "profile-199", CredentialSection::JovZib, path);
        return keys && keys->access_key_id && keys->access_key_id->ends_with("-profile-199");
      });
  ASSERT_TRUE(seen.all_saves_succeeded);
  EXPECT_EQ(seen.bad_reads, 0);
  EXPECT_GT(seen.reads, 0);
  EXPECT_EQ(names_in(temp.path()),
            (std::set<std::string>{".key", "credentials.toml", "credentials.toml.lock"}));
}

}  // namespace
}  // namespace zib::infra
