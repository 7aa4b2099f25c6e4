/*
 * Tests how the auth mode is parsed from text and chosen among its sources. The order is the
 * command line, then the profile's section, then KELMOR_AUTH_MODE, then aksk as the built-in
 * default, and the result carries its source along. The first group passes a ready config object
 * to resolve_kelmor_auth_mode; the fixture group goes through resolve_profile_auth_mode, which
 * checks the profile name and reads the file itself when no mode is requested.
 */
#include "kelmor/src/handler/run_setup/auth_mode.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using platform::env::EnvGuard;

infra::ConfigFile config_with_section_mode(std::optional<std::string> auth_mode) {
  infra::ConfigFile config;
  infra::KelmorOverride section;
  section.auth_mode = std::move(auth_mode);
  // The section is always stored under work, even when auth_mode is empty. That lets a test tell a
  // section without a mode from a profile that is absent.
  config.profiles["work"].kelmor = section;
  return config;
}

std::string mode_error_text(const agent::CliError& error) {
  // Not every error has a text of its own, so the formatted error stands in for it.
  return error.text() ? *error.text() : agent::fmt_cli_error(error);
}

TEST(ParseKelmorAuthMode, TrimsAndIgnoresLetterCase) {
  struct Case {
    const char* text;
    KelmorAuthMode mode;
  };
  const Case cases[] = {{"aksk", KelmorAuthMode::Aksk},
                        {" OAuth\t", KelmorAuthMode::Oauth},
                        {"UNIFIED", KelmorAuthMode::Unified}};
  for (const auto& c : cases) {
    const auto mode = parse_kelmor_auth_mode(c.text, "test");
    ASSERT_TRUE(mode.has_value()) << c.text;
    EXPECT_EQ(*mode, c.mode) << c.text;
  }
  // Trimming works on the ends alone, so the space inside "o auth" makes it invalid, and "oauth2"
  // shows that a matching beginning is not enough. The second argument appears in the message as
  // the source.
  for (const char* bad : {"", "token", "o auth", "oauth2"}) {
    const auto mode = parse_kelmor_auth_mode(bad, "somewhere");
    ASSERT_FALSE(mode.has_value()) << bad;
    EXPECT_EQ(mode.error().variant(), agent::CliErrorVariant::ValidationError);
    EXPECT_EQ(mode_error_text(mode.error()), "invalid Kelmor auth mode '" + std::string(bad) +
                                            "' from somewhere; expected aksk, oauth, or unified");
  }
}

TEST(ResolveKelmorAuthMode, TakesTheFirstSourceThatNamesAMode) {
  struct Case {
    const char* name;
    std::optional<KelmorAuthMode> requested;
    std::optional<std::string> section_mode;  // of profile "work"
    std::optional<std::string> environment;
    std::string profile;
    ResolvedAuthMode expected;
  };
  using Source = KelmorAuthModeSource;
  // Where it matters, the sources below the winner hold a different mode, so a wrong order would
  // change the result. In the row for profile other both texts are oauth, and the reported source
  // shows that work's section was not used.
  const Case cases[] = {
      {"option wins", KelmorAuthMode::Unified, "oauth", "aksk", "work",
       {KelmorAuthMode::Unified, Source::CommandLine}},
      {"profile beats environment", std::nullopt, "aksk", "oauth", "work",
       {KelmorAuthMode::Aksk, Source::Config}},
      {"profile text is parsed leniently", std::nullopt, " OAuth ", std::nullopt, "work",
       {KelmorAuthMode::Oauth, Source::Config}},
      {"environment when the section names none", std::nullopt, std::nullopt, "Unified", "work",
       {KelmorAuthMode::Unified, Source::Environment}},
      {"environment for a profile not in the file", std::nullopt, "oauth", "oauth", "other",
       {KelmorAuthMode::Oauth, Source::Environment}},
      {"built-in default", std::nullopt, std::nullopt, std::nullopt, "work",
       {KelmorAuthMode::Aksk, Source::CompatibilityDefault}},
  };
  for (const auto& c : cases) {
    // The guard lives until the end of the pass, so the variable is in place during the resolve
    // call. Unsetting it matters too: a value from the developer's shell would break the default
    // case.
    auto env = c.environment ? EnvGuard::set("KELMOR_AUTH_MODE", *c.environment)
                             : EnvGuard::unset("KELMOR_AUTH_MODE");
    const auto resolved =
        resolve_kelmor_auth_mode(c.profile, c.requested, config_with_section_mode(c.section_mode));
    ASSERT_TRUE(resolved.has_value()) << c.name << ": " << mode_error_text(resolved.error());
    EXPECT_EQ(*resolved, c.expected) << c.name;
  }
}

TEST(ResolveKelmorAuthMode, ReportsABadTextWithItsSource) {
  auto env = EnvGuard::set("KELMOR_AUTH_MODE", "bearer");
  // Both sources hold a bad text. The profile's is reported and does not fall through to the
  // environment, so a typing error in the config is not hidden.
  const auto from_profile =
      resolve_kelmor_auth_mode("work", std::nullopt, config_with_section_mode("token"));
  ASSERT_FALSE(from_profile.has_value());
  EXPECT_EQ(mode_error_text(from_profile.error()),
            "invalid Kelmor auth mode 'token' from profile config; expected aksk, oauth, or unified");

  // With no mode in the section the environment is read, and the message now names the variable as
  // the source.
  const auto from_environment =
      resolve_kelmor_auth_mode("work", std::nullopt, config_with_section_mode(std::nullopt));
  ASSERT_FALSE(from_environment.has_value());
  EXPECT_EQ(mode_error_text(from_environment.error()),
            "invalid Kelmor auth mode 'bearer' from KELMOR_AUTH_MODE; expected aksk, oauth, or "
            "unified");
}

TEST(AuthModeSourceName, NamesEachSource) {
  EXPECT_EQ(auth_mode_source_name(KelmorAuthModeSource::CommandLine), "command_line");
  EXPECT_EQ(auth_mode_source_name(KelmorAuthModeSource::Environment), "environment");
  EXPECT_EQ(auth_mode_source_name(KelmorAuthModeSource::Config), "config");
  EXPECT_EQ(auth_mode_source_name(KelmorAuthModeSource::CompatibilityDefault),
            "compatibility_default");
}

// Gives each test an empty directory and no mode in the environment. args_for names config.toml in
// that directory explicitly, but the file exists only once a test writes it.
class ResolveProfileAuthMode : public ::testing::Test {
 protected:
  agent::GlobalArgs args_for(std::string profile) {
    agent::GlobalArgs args;
    args.profile = std::move(profile);
    args.config_path = dir_ / "config.toml";
    return args;
  }

  testkit::TempDir dir_;
  EnvGuard env_ = EnvGuard::unset("KELMOR_AUTH_MODE");
};

TEST_F(ResolveProfileAuthMode, ReadsTheProfileSectionOfTheConfigFile) {
  testkit::write_file_text(dir_ / "config.toml",
                           "[work]\nregion = \"r\"\n\n[work.kelmor]\nauth_mode = \"oauth\"\n");
  const auto resolved = resolve_profile_auth_mode(args_for("work"), std::nullopt);
  ASSERT_TRUE(resolved.has_value()) << mode_error_text(resolved.error());
  EXPECT_EQ(*resolved, (ResolvedAuthMode{KelmorAuthMode::Oauth, KelmorAuthModeSource::Config}));

  // A profile that the file does not have is no error; it resolves to the built-in default.
  const auto other = resolve_profile_auth_mode(args_for("default"), std::nullopt);
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(*other, (ResolvedAuthMode{KelmorAuthMode::Aksk,
                                      KelmorAuthModeSource::CompatibilityDefault}));
}

TEST_F(ResolveProfileAuthMode, ARequestedModeReadsNoFile) {
  // The explicitly named file does not exist; it is never looked at.
  const auto resolved = resolve_profile_auth_mode(args_for("work"), KelmorAuthMode::Unified);
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(*resolved,
            (ResolvedAuthMode{KelmorAuthMode::Unified, KelmorAuthModeSource::CommandLine}));
}

TEST_F(ResolveProfileAuthMode, FailsForAnEmptyProfileOrAnUnreadableFile) {
  // The name is checked before the requested mode is taken, so even an explicit oauth cannot get
  // past an empty profile.
  const auto empty = resolve_profile_auth_mode(args_for(""), KelmorAuthMode::Oauth);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(mode_error_text(empty.error()), "Invalid profile name: profile must not be empty");

  // Must run before the write below, while the named file is still absent. An absent file is
  // ConfigMissing, whereas one that cannot be parsed is a ValidationError.
  const auto missing = resolve_profile_auth_mode(args_for("work"), std::nullopt);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_NE(mode_error_text(missing.error()).find("No config file found at"), std::string::npos);

  // The table header lacks its closing bracket, so this is not valid TOML.
  testkit::write_file_text(dir_ / "config.toml", "[work\n");
  const auto broken = resolve_profile_auth_mode(args_for("work"), std::nullopt);
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().variant(), agent::CliErrorVariant::ValidationError);
}

}  // namespace
}  // namespace zib::kelmor::handler
