#include "kelmor/src/cli/auth_options.hpp"

#include "kelmor/src/cli/action_list.hpp"
#include "kelmor/src/cli/cli_names.hpp"
#include "kelmor/src/cli/target_options.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr std::string_view kAuthExamples =
    "Examples:\n"
    "  jov-kelmor-cli auth status\n"
    "  jov-kelmor-cli --auth-mode oauth auth login --instance inst-1\n"
    "  jov-kelmor-cli --profile default --auth-mode unified auth status\n"
    "  jov login\n"
    "\n"
    "Unified login and logout are owned by the external framework; use `jov login` or "
    "`jov logout`.";

void define_status(CommandDef& command) {
  command.about("Show the effective mode and credential availability without exposing secrets");
}

void define_login(CommandDef& command) {
  command.about("Start OAuth Device Authorization login");
  command.arg(ArgDef::option("instance")
                  .value_name("INSTANCE_ID")
                  .help("Kelmor Instance ID to authorize. Overrides profile default_instance and "
                        "KELMOR_DEFAULT_INSTANCE; required if neither fallback is configured"));
  command.arg(ArgDef::option("auth_endpoint")
                  .value_name("URL")
                  .help("OAuth Authorization Server base URL. Required unless configured in the "
                        "selected profile or KELMOR_AUTH_ENDPOINT"));
  command.arg(ArgDef::option("device_name")
                  .value_name("NAME")
                  .help("Human-readable device name shown during authorization"));
}

void define_logout(CommandDef& command) {
  command.about("Clear the current profile's locally persisted OAuth state; --dry-run only previews it");
}

// In the order of AuthAction.
constexpr ActionList<AuthAction> kAuthActions{{{
    {"status", define_status},
    {"login", define_login},
    {"logout", define_logout},
}}};

Expected<LoginArgs, ParseError> login_args_from_matches(const Matches& matches) {
  LoginArgs args;
  FieldReader read(matches);
  args.instance = read.text("instance");
  args.auth_endpoint = read.text("auth_endpoint");
  args.device_name = read.text("device_name");
  return read.finish(std::move(args));
}

}  // namespace

void augment_kelmor_auth_args(CommandDef& command) {
  command.arg(
      ArgDef::option("auth_mode")
          .value_name("MODE")
          .possible_values(possible_values_of<KelmorAuthMode>())
          .global()
          .help("Authentication mode for this invocation: aksk, oauth, or unified")
          .long_help("Authentication mode for this invocation: aksk, oauth, or unified. "
                     "Precedence is --auth-mode <MODE>, profile auth_mode, KELMOR_AUTH_MODE, "
                     "then aksk. Unified selects the same-name externally managed profile, "
                     "ignores local AK/SK and OAuth credentials, and uses `jov login` / "
                     "`jov logout`."));
}

Expected<KelmorAuthArgs, ParseError> kelmor_auth_args_from_matches(const Matches& matches) {
  KelmorAuthArgs args;
  FieldReader read(matches);
  args.auth_mode = read.optional_closed<KelmorAuthMode>("auth_mode");
  return read.finish(std::move(args));
}

CommandDef auth_command() {
  CommandDef command("auth");
  command.about("Inspect or manage Kelmor authentication");
  kAuthActions.add_to(command);
  command.after_help(std::string(kAuthExamples));
  return command;
}

Expected<AuthAction, ParseError> auth_action_from_matches(const Matches& matches) {
  std::optional<std::string> name = matches.subcommand_name();
  const Matches* sub = matches.subcommand_matches();
  if (!name || sub == nullptr) {
    return Unexpected(missing_subcommand_error());
  }
  if (*name == kAuthActions.word_of<AuthStatus>()) return AuthAction(AuthStatus{});
  if (*name == kAuthActions.word_of<AuthLogout>()) return AuthAction(AuthLogout{});
  if (*name == kAuthActions.word_of<LoginArgs>()) {
    auto login = login_args_from_matches(*sub);
    if (!login) return Unexpected(std::move(login.error()));
    return AuthAction(std::move(*login));
  }
  return Unexpected(unrecognized_subcommand_error(*name));
}

Expected<AuthCommand, ParseError> auth_command_from_matches(const Matches& matches) {
  std::optional<std::string> name = matches.subcommand_name();
  if (!name || !kAuthActions.has(*name)) return AuthCommand{};
  auto action = auth_action_from_matches(matches);
  if (!action) return Unexpected(std::move(action.error()));
  return AuthCommand{std::move(*action)};
}

std::string words_after_command(const AuthCommand& command) {
  return command.action ? std::string(kAuthActions.word(*command.action)) : std::string();
}

}  // namespace zib::kelmor::cli
