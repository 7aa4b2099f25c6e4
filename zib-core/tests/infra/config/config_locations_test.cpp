/*
 * Checks where the config and credentials files are looked for and how a config file is loaded.
 * config_file_path and credentials_file_path work out a path from the options; the resolve
 * functions also check that a path given explicitly exists. load_config_file then reads and parses
 * the file, and reports failures with an error variant and an exact message. The tests work in
 * temporary folders and change HOME through a guard object held for the length of the test.
 */
#include <gtest/gtest.h>

#include "infra/config/config_locations.hpp"
#include "infra/test_support.hpp"
#include "platform/env/environment.hpp"

namespace zib::infra {
namespace {

using namespace test_support;
using platform::env::EnvGuard;

TEST(ConfigLocations, DefaultsLiveInDotZibOfTheHomeFolder) {
  TempDir home;
  auto guard = EnvGuard::set("HOME", home.path().string());
  EXPECT_EQ(default_config_dir(), home.path() / ".zib");
  const ConfigPathOptions none;
  EXPECT_EQ(config_file_path(none), home.path() / ".zib/config.toml");
  EXPECT_EQ(credentials_file_path(none), home.path() / ".zib/credentials.toml");

  auto resolved = resolve_config_file(none);
  ASSERT_TRUE(resolved);  // a missing default file is no error
  EXPECT_EQ(*resolved, home.path() / ".zib/config.toml");
  // Loading a missing file gives an empty configuration, not an error, so a first run needs no
  // file. A caller that must tell the two apart has to check for existence itself.
  auto loaded = load_config_file(*resolved);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->profiles.empty());
  EXPECT_TRUE(resolve_credentials_file(none));
}

// The folder depends on the account that runs the test, so the checks are limited to the last
// component and a parent that is not empty.
TEST(ConfigLocations, WithoutHomeTheUserDatabaseNamesTheFolder) {
  auto guard = EnvGuard::unset("HOME");
  const auto directory = default_config_dir();
  EXPECT_EQ(directory.filename(), ".zib");
  EXPECT_FALSE(directory.parent_path().empty());
}

// Without an explicit credentials path, the file name of the config path is replaced by
// `credentials.toml`. A bare `c.toml` has no folder, so the result starts with `./`, which is not
// equal to the plain name when paths are compared. A leading `~` is passed on unexpanded.
TEST(ConfigLocations, ExplicitPathsAndTheCredentialsFileBesideTheConfig) {
  struct Case {
    // The first member is the config path, the second the credentials path.
    ConfigPathOptions options;
    std::filesystem::path config;
    std::filesystem::path credentials;
  };
  const Case cases[] = {
      {{"/a/b/c.toml", std::nullopt}, "/a/b/c.toml", "/a/b/credentials.toml"},
      {{"c.toml", std::nullopt}, "c.toml", "./credentials.toml"},
      {{"~/x/config.toml", std::nullopt}, "~/x/config.toml", "~/x/credentials.toml"},
      {{"/a/c.toml", "/elsewhere/creds.toml"}, "/a/c.toml", "/elsewhere/creds.toml"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(config_file_path(c.options), c.config);
    EXPECT_EQ(credentials_file_path(c.options), c.credentials);
  }
}

TEST(ConfigLocations, ExplicitPathsMustExist) {
  TempDir temp;
  const auto missing = temp / "missing.toml";
  auto config = resolve_config_file({missing, std::nullopt});
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_EQ(message_of(config.error()), "No config file found at " + missing.string());

  // The credentials path derived from an explicit config path is not checked.
  auto derived = resolve_credentials_file({missing, std::nullopt});
  ASSERT_TRUE(derived);
  EXPECT_EQ(*derived, temp / "credentials.toml");

  // The same missing path is an error once it is given as the credentials path itself.
  auto credentials = resolve_credentials_file({std::nullopt, missing});
  ASSERT_FALSE(credentials);
  EXPECT_EQ(message_of(credentials.error()), "No credentials file found at " + missing.string());

  // An empty file is enough: resolving looks at existence, not at content.
  write_file_text(temp / "present.toml", "");
  EXPECT_TRUE(resolve_config_file({temp / "present.toml", temp / "present.toml"}));
  EXPECT_TRUE(resolve_credentials_file({std::nullopt, temp / "present.toml"}));
}

TEST(ConfigLoading, ReadsTheFile) {
  TempDir temp;
  write_file_text(temp / "config.toml", "[work.jov-zib]\nauth_mode = \"unified\"\n");
  auto config = load_config_file(temp / "config.toml");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->profiles.at("work").jov_zib->auth_mode, "unified");
}

// Files that cannot be read as text give ConfigMissing, while readable files with wrong content
// give ValidationError. Syntax errors and unknown keys share one message, which names the file but
// not the offending line.
TEST(ConfigLoading, Failures) {
  TempDir temp;
  std::filesystem::create_directory(temp / "a-directory.toml");
  // The byte E9 opens a three-byte sequence in UTF-8, but a quote follows it, so the text is
  // invalid before TOML parsing matters.
  write_file_text(temp / "latin1.toml", "[p]\nregion = \"caf\xE9\"\n");
  write_file_text(temp / "broken.toml", "[p]\nregion = \n");
  write_file_text(temp / "unknown.toml", "[p]\nRegion = \"x\"\n");
  // The message names `[a.zib]` although `[b.zib]` stands first in the text, so the check follows
  // profile order rather than file order.
  write_file_text(temp / "auth.toml",
                  "[b.zib]\nauth_mode = \"aksk\"\n[a.zib]\nauth_mode = \"aksk\"\n[c.jov-zib]\nauth_mode = \"aksk\"\n");
  struct Case {
    std::string file;
    agent::CliErrorVariant variant;
    std::string message;
  };
  const Case cases[] = {
      {"a-directory.toml", agent::CliErrorVariant::ConfigMissing,
       "Failed to read config file " + (temp / "a-directory.toml").string() + ": Is a directory"},
      {"latin1.toml", agent::CliErrorVariant::ConfigMissing,
       "Failed to read config file " + (temp / "latin1.toml").string() +
           ": stream did not contain valid UTF-8"},
      {"broken.toml", agent::CliErrorVariant::ValidationError,
       "Failed to parse config file " + (temp / "broken.toml").string() +
           "; validate its TOML syntax and schema"},
      {"unknown.toml", agent::CliErrorVariant::ValidationError,
       "Failed to parse config file " + (temp / "unknown.toml").string() +
           "; validate its TOML syntax and schema"},
      {"auth.toml", agent::CliErrorVariant::ValidationError,
       "auth_mode is not supported in [a.zib]; use [a.jov-zib]"},
  };
  for (const auto& c : cases) {
    auto result = load_config_file(temp / c.file);
    ASSERT_FALSE(result) << c.file;
    EXPECT_EQ(result.error().variant(), c.variant) << c.file;
    EXPECT_EQ(message_of(result.error()), c.message);
  }
}

}  // namespace
}  // namespace zib::infra
