/*
 * Exercises the building blocks that config commands share: choosing and filling a profile, saving
 * one setting, wording the plan steps and collecting the profiles to show. A setting's path begins
 * with the profile and ends with the key, with an optional section between, and a separate flag
 * sends it to the config file or the credentials file. Tests that write do so in a temporary
 * directory with explicit paths, then read the files back to see what was stored.
 */
#include "meta_kit/config_actions.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::meta_kit {
namespace {

using Path = std::vector<std::string>;

TEST(ConfigActions, InitProfileIsTheOwnOptionElseTheGlobalOne) {
  agent::GlobalArgs args;
  args.profile = "dev";
  EXPECT_EQ(*init_profile_name(std::nullopt, args), "dev");
  EXPECT_EQ(*init_profile_name(std::string("staging"), args), "staging");
  // An empty name that was given is an error; it does not fall back to the global profile "dev" as
  // a missing one does.
  auto empty = init_profile_name(std::string(), args);
  ASSERT_FALSE(empty);
  EXPECT_EQ(*empty.error().text(), "Invalid profile name: profile must not be empty");
}

TEST(ConfigActions, InitFillsTheProfileAndTellsWhetherItWasNew) {
  testkit::TempDir dir;
  const auto config = dir / "config.toml";
  // The callback runs on new and existing profiles alike, so it fills the region only where none
  // is set; otherwise a repeated init would overwrite the user's value.
  const auto fill = [](infra::Profile& profile) {
    if (!profile.region) profile.region = "cn-x";
  };
  auto first = write_init_profile(config, "p", fill);
  ASSERT_TRUE(first) << agent::fmt_cli_error(first.error());
  EXPECT_TRUE(*first);
  // The same file and profile again: the call succeeds but answers false, because the first call
  // already created the profile.
  auto again = write_init_profile(config, "p", fill);
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
  EXPECT_NE(testkit::read_file_text(config).find("cn-x"), std::string::npos);
}

TEST(ConfigActions, ASettingGoesToTheFileItsKeyBelongsTo) {
  testkit::TempDir dir;
  const infra::ConfigPathOptions paths{dir / "config.toml", dir / "credentials.toml"};
  const struct {
    Path path;
    bool credential;
    std::string section;  // or the error text
    bool ok;
  } cases[] = {
      {{"p", "region"}, false, "[p]", true},
      {{"p", "kelmor", "requesttimeout"}, false, "[p.kelmor]", true},
      {{"p", "jov-zib", "access_key_id"}, true, "[p.jov-zib]", true},
      {{"p", "zibtable", "access_key_id"}, true, "unsupported credential namespace 'zibtable'", false},
  };
  // The rows share one directory, so their settings pile up in the same two files, which are read
  // after the loop.
  for (const auto& row : cases) {
    auto saved = save_setting(paths, row.path, {"42", false}, row.credential);
    ASSERT_EQ(saved.has_value(), row.ok) << row.section;
    if (!row.ok) {
      // For a refused row the section column holds the error text, and the remaining checks are
      // skipped because there is no saved setting to look at.
      EXPECT_EQ(*saved.error().text(), row.section);
      continue;
    }
    EXPECT_EQ(saved->section, row.section);
    EXPECT_EQ(saved->encrypted, row.credential);
    EXPECT_EQ(saved->field, row.path.back());
  }
  // The text "42" is stored as a bare TOML number for this key. The credential given with the same
  // text goes to the other file and carries the ENC: mark.
  EXPECT_NE(testkit::read_file_text(dir / "config.toml").find("requesttimeout = 42"), std::string::npos);
  EXPECT_NE(testkit::read_file_text(dir / "credentials.toml").find("ENC:"), std::string::npos);
}

TEST(ConfigActions, PlanStepsNameTheSectionAndTheFile) {
  EXPECT_EQ(config_set_plan_step({"p", "region"}, "x"), "SET [p].region = 'x'");
  EXPECT_EQ(config_set_plan_step({"p", "zib", "psm"}, "y"), "SET [p.zib].psm = 'y'");
  // A credential step also names its file, and it prints the value as handed over, so the caller
  // must pass the mask and not the secret.
  const CredentialTarget target{infra::CredentialSection::Kelmor, "[p.kelmor]"};
  EXPECT_EQ(credential_set_plan_step(target, "access_key_id", "/c/credentials.toml", "****"),
            "SET [p.kelmor].access_key_id in '/c/credentials.toml' = '****'");
  EXPECT_EQ(config_file_exists_warning("/c/config.toml"),
            "Config file already exists at '/c/config.toml'; existing profiles are preserved");
}

TEST(ConfigActions, ShowListsProfilesThatOnlyTheCredentialsFileNames) {
  testkit::TempDir dir;
  const infra::ConfigPathOptions paths{dir / "config.toml", dir / "credentials.toml"};
  // Saving a credential alone puts "stored" in the credentials file and not in the config built
  // below, which holds just "own". The merged result must name both.
  ASSERT_TRUE(save_setting(paths, {"stored", "access_key_id"}, {"AK", false}, true));
  auto credentials = read_show_credentials(paths);
  ASSERT_TRUE(credentials) << agent::fmt_cli_error(credentials.error());
  EXPECT_EQ(credentials->path, dir / "credentials.toml");
  infra::ConfigFile config;
  infra::get_or_insert_profile(config, "own");
  const infra::ConfigFile working = with_credential_profiles(config, credentials->file);
  EXPECT_TRUE(working.profiles.contains("own"));
  EXPECT_TRUE(working.profiles.contains("stored"));

  const infra::ConfigPathOptions missing{dir / "config.toml", dir / "none.toml"};
  // A credentials path that leads to no file is reported as an error, not taken as an empty set of
  // credentials.
  EXPECT_FALSE(read_show_credentials(missing));
}

}  // namespace
}  // namespace zib::meta_kit
