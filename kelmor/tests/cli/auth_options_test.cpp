/*
 * Runs whole command lines through parse_kelmor and compares the auth mode and the auth action
 * that come out of one parse result. The mode is read from `auth.auth_mode` and the action from
 * the command variant, so either can be wrong without the other. Refused lines go through a shared
 * table of error kinds and message fragments. The last test builds the matches by hand and calls
 * the two readers directly.
 */
#include "kelmor/src/cli/auth_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseErrorKind;
using test_support::joined;
using test_support::parse_error;
using test_support::parse_kelmor;

TEST(AuthOptions, CommandLinesGiveModeAndAction) {
  struct Case {
    std::vector<std::string> args;
    std::optional<KelmorAuthMode> mode;
    AuthCommand expected;
  };
  // LoginArgs is filled by position: instance, auth endpoint, device name. An empty mode means
  // that no --auth-mode was typed; the parser leaves it unset instead of choosing one.
  const std::vector<Case> cases = {
      {{"auth"}, std::nullopt, AuthCommand{}},
      {{"auth", "status"}, std::nullopt, AuthCommand{AuthStatus{}}},
      {{"auth", "logout"}, std::nullopt, AuthCommand{AuthLogout{}}},
      {{"--auth-mode", "oauth", "auth", "login", "--instance", "inst-1"},
       KelmorAuthMode::Oauth,
       AuthCommand{LoginArgs{"inst-1", std::nullopt, std::nullopt}}},
      {{"auth", "login", "--auth-mode", "unified", "--device-name", "laptop"},
       KelmorAuthMode::Unified,
       AuthCommand{LoginArgs{std::nullopt, std::nullopt, "laptop"}}},
      {{"auth", "--auth-mode=aksk", "login", "--auth-endpoint", "https://auth.example.net",
        "--instance", "i", "--device-name", "d"},
       KelmorAuthMode::Aksk,
       AuthCommand{LoginArgs{"i", "https://auth.example.net", "d"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    auto parsed = parse_kelmor(c.args);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->auth.auth_mode, c.mode);
    // This must stop the test on failure, since std::get on another alternative would throw.
    ASSERT_TRUE(std::holds_alternative<AuthCommand>(parsed->command));
    EXPECT_TRUE(std::get<AuthCommand>(parsed->command) == c.expected);
  }
}

TEST(AuthOptions, AuthModeIsGlobalToEveryDriveCommand) {
  struct Case {
    std::vector<std::string> args;
    std::optional<KelmorAuthMode> mode;
  };
  // The flag is tried after the operands, between command and operand, and before the command, in
  // both its spaced and its "=" form.
  const std::vector<Case> cases = {
      {{"ls", "kelmor://a/b", "--auth-mode", "aksk"}, KelmorAuthMode::Aksk},
      {{"ls", "--auth-mode", "oauth", "kelmor://a/b"}, KelmorAuthMode::Oauth},
      {{"--auth-mode", "unified", "cp", "a", "b"}, KelmorAuthMode::Unified},
      {{"config", "set", "k", "v", "--auth-mode=oauth"}, KelmorAuthMode::Oauth},
      {{"cp", "a", "b"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    auto parsed = parse_kelmor(c.args);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->auth.auth_mode, c.mode);
  }
}

TEST(AuthOptions, RefusedCommandLines) {
  // --instance belongs to `auth login`, so `auth status` refuses it as unknown, while a repeated
  // one on login is a conflict.
  const std::vector<test_support::ErrorCase> cases = {
      {{"auth", "status", "--instance", "inst-1"}, ParseErrorKind::UnknownArgument,
       "unexpected argument '--instance' found"},
      {{"auth", "login", "--instance"}, ParseErrorKind::InvalidValue,
       "a value is required for '--instance <INSTANCE_ID>' but none was supplied"},
      {{"auth", "whoami"}, ParseErrorKind::InvalidSubcommand, "'whoami'"},
      {{"auth", "login", "--instance", "a", "--instance", "b"}, ParseErrorKind::ArgumentConflict,
       "cannot be used multiple times"},
      {{"--auth-mode", "sso", "auth"}, ParseErrorKind::InvalidValue,
       "[possible values: aksk, oauth, unified]"},
  };
  test_support::expect_parse_errors(cases);
}

TEST(AuthOptions, ActionReaderNeedsAKnownAction) {
  platform::cli::Matches none;
  auto missing = auth_action_from_matches(none);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ParseErrorKind::MissingSubcommand);
  EXPECT_EQ(missing.error().detail, "a subcommand is required but one was not provided");

  platform::cli::Matches other;
  // The parser refuses "whoami" before any reader runs, so this state can be reached just by
  // filling the matches directly.
  other.set_subcommand("whoami", platform::cli::Matches{});
  auto unknown = auth_action_from_matches(other);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ParseErrorKind::InvalidSubcommand);
  EXPECT_EQ(unknown.error().detail, "the subcommand 'whoami' wasn't recognized");

  // The command itself treats anything else as "no action".
  auto command = auth_command_from_matches(other);
  ASSERT_TRUE(command);
  // The action reader fails on the same matches; the command reader succeeds and leaves the action
  // empty, as for a bare `auth`.
  EXPECT_FALSE(command->action);
}

}  // namespace
}  // namespace zib::kelmor::cli
