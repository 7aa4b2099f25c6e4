/*
 * Checks how config and credential settings are addressed, written, shown and described. A setting
 * is named by a path of strings, profile first and field last, with an optional namespace between
 * them. The first two tests follow that path from section label to file, where a secret needs a
 * resolved target before it can be written. The next two build an effective profile by hand and
 * look at the display side: how rows are chosen, and how secrets that failed to decrypt are
 * marked. The last one covers the JSON description of the command group.
 */
#include "meta_kit/config_kit.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::meta_kit {
namespace {

using Path = std::vector<std::string>;

// The path length decides the section: two parts give the profile's own section, three give a
// namespace below it, and four are refused. An underscore in the namespace is turned into a
// hyphen, so {"default", "jov_zib", ...} ends up as [default.jov-zib].
TEST(ConfigKit, CredentialTargetsAndSectionLabels) {
  const struct {
    Path path;
    std::string label;  // or the error text
    bool ok;
  } cases[] = {
      {{"p", "access_key_id"}, "[p]", true},
      {{"p", "zib", "access_key_id"}, "[p.zib]", true},
      {{"p", "jov-zib", "access_key_id"}, "[p.jov-zib]", true},
      {{"default", "jov_zib", "access_key_id"}, "[default.jov-zib]", true},
      {{"p", "kelmor", "security_token"}, "[p.kelmor]", true},
      {{"p", "zibtable", "access_key_id"}, "unsupported credential namespace 'zibtable'", false},
      {{"p", "zibvector", "access_key_id"}, "unsupported credential namespace 'zibvector'", false},
      {{"a", "b", "c", "access_key_id"}, "invalid credential key path", false},
      {{}, "missing credential profile", false},
  };
  for (const auto& row : cases) {
    auto target = credential_target(row.path);
    // This has to be an ASSERT: the next line reads either the value or the error according to
    // row.ok, and reading the side that is not held would be invalid.
    ASSERT_EQ(target.has_value(), row.ok) << row.label;
    EXPECT_EQ(row.ok ? target->label : *target.error().text(), row.label);
  }
  // The field here is just "x", so resolving a target depends on the profile and namespace and
  // does not check the field name.
  EXPECT_EQ(credential_target({"p", "zib", "x"})->section, infra::CredentialSection::Zib);
  EXPECT_EQ(config_section_label({"p", "region"}), "[p]");
  EXPECT_EQ(config_section_label({"p", "kelmor", "region"}), "[p.kelmor]");
}

// The bool beside each value tells whether it came from standard input. It decides if a refused
// value may be quoted back in the error.
TEST(ConfigKit, SettingsAreWrittenToTheirFileAndSecretsStayHidden) {
  testkit::TempDir dir;
  const auto config = dir / "config.toml";
  const auto credentials = dir / "credentials.toml";
  ASSERT_TRUE(write_config_setting(config, {"p", "jov-zib", "requesttimeout"}, {"60", false}));
  // The text "60" is stored as a bare number, without quotes, so the value is typed before it is
  // written.
  EXPECT_NE(testkit::read_file_text(config).find("requesttimeout = 60"), std::string::npos);

  const Path secret_path = {"p", "kelmor", "secret_access_key"};
  auto target = credential_target(secret_path);
  ASSERT_TRUE(target);
  ASSERT_TRUE(write_credential_setting(credentials, secret_path, *target, {"plain-secret-value", true}));
  const std::string stored = testkit::read_file_text(credentials);
  // Both halves are needed: the plain text must be absent, and the ENC: marker shows that
  // something was stored in its place.
  EXPECT_EQ(stored.find("plain-secret-value"), std::string::npos);
  EXPECT_NE(stored.find("ENC:"), std::string::npos);

  // A refused value read from standard input never reaches the message.
  auto refused = write_config_setting(config, {"p", "jov-zib", "requesttimeout"}, {"not-a-number", true});
  ASSERT_FALSE(refused);
  EXPECT_EQ(agent::fmt_cli_error(refused.error()).find("not-a-number"), std::string::npos);
  auto shown = write_config_setting(config, {"p", "jov-zib", "requesttimeout"}, {"not-a-number", false});
  ASSERT_FALSE(shown);
  EXPECT_NE(agent::fmt_cli_error(shown.error()).find("not-a-number"), std::string::npos);
  // The two refused writes above targeted this same key, so finding 60 here shows that a refusal
  // leaves the earlier setting in the file.
  EXPECT_NE(testkit::read_file_text(config).find("requesttimeout = 60"), std::string::npos);
}

TEST(ConfigKit, ShowRowsFollowTheSetsFieldsAndSkipAbsentOptionalOnes) {
  agent::EffectiveProfile profile;
  profile.profile_name = "p";
  profile.binary = "kelmor";
  profile.region = {"cn-x", agent::ValueSource::Shared};
  profile.progress_enabled = {true, agent::ValueSource::Default};
  profile.requesttimeout = {std::uint64_t{300}, agent::ValueSource::Default};
  profile.account_id = agent::SourcedText{"acct", agent::ValueSource::Environment};
  // Seven names give five rows. endpoint is unset but still gets a row with "-" as its value,
  // while the unset default_space and the unknown no_such_field are dropped without an error.
  constexpr std::string_view fields[] = {"region", "endpoint", "progress_enabled", "requesttimeout",
                                         "account_id", "default_space", "no_such_field"};
  const auto rows = config_show_rows(profile, fields);
  ASSERT_EQ(rows.size(), 5u);
  // The columns are profile, field, value and source. A shared value names its section, [p],
  // whereas one from the environment shows the word environment.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"p", "region", "cn-x", "[p]"}));
  EXPECT_EQ(rows[1][1], "endpoint");
  EXPECT_EQ(rows[1][2], "-");
  EXPECT_EQ(rows[2][2], "true");
  EXPECT_EQ(rows[3][2], "300");
  EXPECT_EQ(rows[4][1], "account_id");
  EXPECT_EQ(rows[4][3], "environment");

  const std::vector<agent::EffectiveProfile> profiles = {profile};
  const std::string table = render_config_show_table("/c.toml", "/k.toml", profiles, fields);
  EXPECT_TRUE(table.starts_with("Config file: /c.toml\nCredentials file: /k.toml\n\n")) << table;
  EXPECT_NE(table.find("cn-x"), std::string::npos);
  const nlohmann::json data = config_show_data("/c.toml", "/k.toml", profiles);
  EXPECT_EQ(data["credentials_path"], "/k.toml");
  EXPECT_EQ(data["profiles"].size(), 1u);
}

TEST(ConfigKit, SecretsThatCannotBeDecryptedShowAsUnreadable) {
  using agent::SourcedText;
  using agent::ValueSource;
  const auto secret = [](std::string table, std::string field) {
    return infra::UnreadableSecret{"p", std::move(table), std::move(field), agent::CliError::validation("x"), false};
  };
  agent::EffectiveProfile profile;
  profile.access_key_id = {"****d-id", ValueSource::CredentialsFile};
  profile.region = {"r", ValueSource::Shared};
  infra::StoredCredentials readable;
  readable.access_key_id = "own-id";  // the section's readable key hides the shared one
  // The three entries cover the profile's own section, a namespace section and a nested oauth
  // table. Only the last two secrets have no readable value to take precedence, so only they
  // become <unreadable>.
  const std::vector<infra::UnreadableSecret> unreadable = {
      secret("", "access_key_id"), secret("jov-zib", "secret_access_key"), secret("kelmor.oauth", "refresh_token")};
  mark_unreadable_secrets(profile, readable, unreadable);
  const SourcedText shown{"<unreadable>", ValueSource::CredentialsFile};
  EXPECT_EQ(profile.access_key_id, (SourcedText{"****d-id", ValueSource::CredentialsFile}));
  EXPECT_EQ(profile.secret_access_key, shown);
  EXPECT_EQ(profile.refresh_token, shown);
  // Fields that no entry names must stay as they were: the two unset tokens are not marked, and
  // region keeps its value and source.
  EXPECT_FALSE(profile.access_token);
  EXPECT_EQ(profile.security_token, SourcedText::unset());
  EXPECT_EQ(profile.region, (SourcedText{"r", ValueSource::Shared}));
}

TEST(ConfigKit, GroupDescriptionCarriesTheSetsWordAndRisk) {
  const nlohmann::json group = describe_config_group("jov-kelmor config", "low");
  EXPECT_EQ(group["command"], "jov-kelmor config");
  EXPECT_EQ(group["kind"], "command_group");
  ASSERT_EQ(group["subcommands"].size(), 3u);
  // The risk word is the caller's and is applied to all three subcommands alike, including set,
  // which writes.
  for (const auto& subcommand : group["subcommands"]) EXPECT_EQ(subcommand["risk_level"], "low");
  EXPECT_EQ(group["subcommands"][2]["name"], "set");
}

}  // namespace
}  // namespace zib::meta_kit
