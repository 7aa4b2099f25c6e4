/*
 * Checks the config commands from key lookup through writing to display. Keys resolve to a path in
 * the profile's tables, and credential keys go encrypted to a file of their own while other
 * settings go to the config file. The show command reads the stored values back with secrets
 * masked and sources named. Plans describe the same init and set actions without touching either
 * file.
 */
#include "kelmor/src/handler/meta/config_command.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// Points both file paths into a temporary directory, so each test starts without config or
// credentials files. The constructor body runs after all members are built, so it can use dir and
// args although they are declared further down. The input stream is empty, so values must come
// from the arguments.
class KelmorConfigTest : public ::testing::Test {
 protected:
  KelmorConfigTest() {
    args.config_path = dir / "config.toml";
    args.credentials_path = dir / "credentials.toml";
  }
  std::string config_text() { return testkit::read_file_text(dir / "config.toml"); }

  testkit::TempDir dir;
  agent::GlobalArgs args;
  std::istringstream no_input;
};

TEST_F(KelmorConfigTest, KeyPathsAndNamespaces) {
  // A bare key goes into the kelmor table of the default profile, while a dotted key is split as
  // it stands. Empty pieces are kept, so "p.a..b" gives four.
  EXPECT_EQ(*resolve_config_key_path(args, "region"), (std::vector<std::string>{"default", "kelmor", "region"}));
  EXPECT_EQ(*resolve_config_key_path(args, "p.a..b"), (std::vector<std::string>{"p", "a", "", "b"}));
  agent::GlobalArgs empty = args;
  empty.profile = "";
  // An empty profile is refused even though the key names its own profile.
  EXPECT_FALSE(resolve_config_key_path(empty, "p.region"));
  // The last segment decides. A trailing dot makes that segment empty, so the second key is not a
  // credential.
  EXPECT_TRUE(is_credential_key("p.kelmor.secret_access_key"));
  EXPECT_FALSE(is_credential_key("secret_access_key."));
}

TEST_F(KelmorConfigTest, InitKeepsValuesAndIsRepeatable) {
  auto set = meta_kit::run_config_set(args, {"requesttimeout", "60"}, kelmor_config_flow(), no_input);
  ASSERT_TRUE(set) << agent::fmt_cli_error(set.error());
  EXPECT_EQ((*set)["section"], "[default.kelmor]");
  EXPECT_EQ((*set)["message"], "Saved requesttimeout to config");
  auto init = meta_kit::run_config_init(args, {}, kelmor_config_flow());
  ASSERT_TRUE(init) << agent::fmt_cli_error(init.error());
  EXPECT_EQ((*init)["message"], "Profile 'default' initialized with Kelmor defaults");
  const std::string first = config_text();
  // Init only fills in what is missing: the 60 set before survives, and connecttimeout arrives
  // with its default of 10.
  EXPECT_NE(first.find("requesttimeout = 60"), std::string::npos);
  EXPECT_NE(first.find("connecttimeout = 10"), std::string::npos);
  ASSERT_TRUE(meta_kit::run_config_init(args, {}, kelmor_config_flow()));
  // A second init must leave the file identical byte for byte.
  EXPECT_EQ(config_text(), first);
  EXPECT_FALSE(meta_kit::run_config_init(args, {std::string("")}, kelmor_config_flow()));
}

TEST_F(KelmorConfigTest, CredentialKeysGoEncryptedToTheCredentialsFile) {
  auto set =
      meta_kit::run_config_set(args, {"secret_access_key", "plain-secret-value"}, kelmor_config_flow(), no_input);
  ASSERT_TRUE(set) << agent::fmt_cli_error(set.error());
  EXPECT_EQ((*set)["value"], "****");
  EXPECT_EQ((*set)["encrypted"], true);
  EXPECT_EQ((*set)["message"], "Saved secret_access_key to credentials");
  // Saving a credential alone must not create the config file.
  EXPECT_FALSE(std::filesystem::exists(dir / "config.toml"));
  const std::string stored = testkit::read_file_text(dir / "credentials.toml");
  EXPECT_EQ(stored.find("plain-secret-value"), std::string::npos);
  EXPECT_NE(stored.find("ENC:"), std::string::npos);

  auto shown = collect_kelmor_config_show(args);
  ASSERT_TRUE(shown) << agent::fmt_cli_error(shown.error());
  ASSERT_EQ(shown->profiles.size(), 1u);
  // Only the last four characters are shown, so "plain-secret-value" becomes "****alue".
  EXPECT_EQ(shown->profiles[0].secret_access_key.value, "****alue");
  const std::string table = render_config_show_table(*shown);
  EXPECT_EQ(table.find("plain-secret-value"), std::string::npos);
  EXPECT_NE(table.find("credentials_file"), std::string::npos);
  // The table and the JSON are rendered separately, so each is searched for the plain secret.
  EXPECT_EQ(config_show_data(*shown).dump().find("plain-secret-value"), std::string::npos);
}

TEST_F(KelmorConfigTest, ShowWithoutFilesAndSharedValuesShownWithTheirSource) {
  // An explicitly named credentials file must exist.
  auto missing = collect_kelmor_config_show(args);
  ASSERT_FALSE(missing);
  EXPECT_NE(agent::fmt_cli_error(missing.error()).find("No credentials file found at "), std::string::npos);
  // A file with only a schema version is enough for the command to succeed, with an empty list of
  // profiles.
  testkit::write_file_text(dir / "credentials.toml", "schema_version = 1\n");
  auto empty = collect_kelmor_config_show(args);
  ASSERT_TRUE(empty) << agent::fmt_cli_error(empty.error());
  EXPECT_TRUE(empty->profiles.empty());
  EXPECT_EQ(config_show_data(*empty)["profiles"], json::array());

  // The two-part key is used as given, so the value lands in [default] and not in
  // [default.kelmor].
  ASSERT_TRUE(meta_kit::run_config_set(args, {"default.region", "shared-region"}, kelmor_config_flow(), no_input));
  auto shown = collect_kelmor_config_show(args);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->profiles.size(), 1u);
  // The drive signs with the shared region, so it is shown with its source.
  EXPECT_EQ(shown->profiles[0].region, (agent::SourcedText{"shared-region", agent::ValueSource::Shared}));
}

TEST_F(KelmorConfigTest, PlansQuoteTheirCommandsAndWriteNothing) {
  const auto plan_kelmor_config_command = [](const agent::GlobalArgs& global, const agent::ConfigAction& action) {
    return meta_kit::plan_config_action(global, action, kelmor_config_flow());
  };
  args.profile = "my profile";
  auto init = plan_kelmor_config_command(args, cli::ConfigInit{});
  ASSERT_TRUE(init);
  EXPECT_EQ(init->plan.size(), 10u);
  // The profile contains a space and must be quoted, or the shell would split it into two
  // arguments.
  EXPECT_EQ(init->confirm_command, "jov-kelmor-cli config init --profile 'my profile'");
  EXPECT_TRUE(init->warnings.empty());

  args.profile = "default";
  auto secret = plan_kelmor_config_command(args, cli::ConfigSet{"secret_access_key", "VALUE"});
  ASSERT_TRUE(secret);
  // The plan names the credentials file, and the value is masked both here and in the confirm
  // command. That command therefore needs the real value filled in before it is run.
  EXPECT_EQ(secret->plan.front(), "SET [default.kelmor].secret_access_key in '" +
                                      (dir / "credentials.toml").string() + "' = '****'");
  EXPECT_EQ(secret->warnings, std::vector<std::string>{"Sensitive value redacted in dry-run output"});
  EXPECT_EQ(secret->confirm_command, "jov-kelmor-cli --profile default config set secret_access_key '****'");

  auto endpoint =
      plan_kelmor_config_command(args, cli::ConfigSet{"endpoint", "https://x; rm -rf ~"});
  ASSERT_TRUE(endpoint);
  EXPECT_EQ(endpoint->plan.front(), "SET [default.kelmor].endpoint = 'https://x; rm -rf ~'");
  // The semicolon and the tilde mean something to a shell. Single quotes keep the whole endpoint
  // one literal argument when the command is pasted.
  EXPECT_EQ(endpoint->confirm_command,
            "jov-kelmor-cli --profile default config set endpoint 'https://x; rm -rf ~'");
  // A credential key with four segments is refused already while planning.
  EXPECT_FALSE(plan_kelmor_config_command(args, cli::ConfigSet{"a.b.c.access_key_id", "v"}));
  // After all these plans, neither file may exist.
  EXPECT_FALSE(std::filesystem::exists(dir / "config.toml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "credentials.toml"));
}

}  // namespace
}  // namespace zib::kelmor::handler
