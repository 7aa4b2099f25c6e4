#pragma once

// The drive set's global `--auth-mode` option and the `auth` command with
// its actions status, login and logout.

#include <optional>
#include <string>
#include <variant>

#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// The authentication mode chosen for one invocation; absent when
// `--auth-mode` was not given.
struct KelmorAuthArgs {
  std::optional<KelmorAuthMode> auth_mode;

  friend bool operator==(const KelmorAuthArgs&, const KelmorAuthArgs&) = default;
};

// Adds the global `--auth-mode <MODE>` to the drive set's command.
void augment_kelmor_auth_args(platform::cli::CommandDef& command);
platform::Expected<KelmorAuthArgs, platform::cli::ParseError> kelmor_auth_args_from_matches(
    const platform::cli::Matches& matches);

struct LoginArgs {
  std::optional<std::string> instance;
  std::optional<std::string> auth_endpoint;
  std::optional<std::string> device_name;

  friend bool operator==(const LoginArgs&, const LoginArgs&) = default;
};

struct AuthStatus {
  friend bool operator==(const AuthStatus&, const AuthStatus&) = default;
};
struct AuthLogout {
  friend bool operator==(const AuthLogout&, const AuthLogout&) = default;
};

// In the order status, login, logout.
using AuthAction = std::variant<AuthStatus, LoginArgs, AuthLogout>;

// `auth` alone holds no action; the handler treats it like `auth status`.
struct AuthCommand {
  std::optional<AuthAction> action;

  friend bool operator==(const AuthCommand&, const AuthCommand&) = default;
};

platform::cli::CommandDef auth_command();
platform::Expected<AuthCommand, platform::cli::ParseError> auth_command_from_matches(
    const platform::cli::Matches& matches);
// Builds the action from the matches of `auth`; fails when none was chosen.
platform::Expected<AuthAction, platform::cli::ParseError> auth_action_from_matches(
    const platform::cli::Matches& matches);

// The word of the action ("status", "login", "logout"); empty for `auth` alone.
std::string words_after_command(const AuthCommand& command);

}  // namespace zib::kelmor::cli
