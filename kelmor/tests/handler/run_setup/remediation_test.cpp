/*
 * Pins what a user is told after a failed command: the advice, a command to run next and a doctor
 * check, plus the category an OAuth error code maps to. A CliError goes in together with the
 * requested auth mode and the command's label. A mode carried by the error itself beats the
 * requested one, and the resulting mode decides which special rules apply. Those rules go by a
 * bracketed code in the message, an attached remedy or the kind of error; what they leave over
 * falls to the rules that hold in every mode.
 */
#include "kelmor/src/handler/run_setup/remediation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "agent/agent_error.hpp"
#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::AgentErrorCategory;
using agent::CliError;
using platform::env::EnvGuard;

// This is a marker and not text the tested code returns. expect_hints replaces it with the
// suggested action of build_agent_error for the same error, so such rows follow that layer's
// wording without repeating it.
constexpr const char* kDefault = "<default>";  // the agent layer's advice
constexpr const char* kAuth = "jov-kelmor doctor --check auth";
constexpr const char* kConfig = "jov-kelmor doctor --check config";
// Expected where the cause may lie on the way to a service or in its load: rate limits, failed
// transfers, HTTP errors and the two OAuth codes that call for a later retry.
constexpr const char* kNetwork = "jov-kelmor doctor --check network --live-network";
constexpr const char* kDoctor = "jov-kelmor doctor";

// One row of a table: the inputs of error_remediation followed by the three parts of the expected
// hint. The label is the command as the user knows it, and some rules build on it; "jov-kelmor
// stat" with a validation error leads to "jov-kelmor stat --help".
struct Case {
  const char* name;
  // Holds the mode requested on the command line; nullopt stands for a run that named none. A mode
  // attached to the error takes precedence over it.
  std::optional<KelmorAuthMode> mode;
  CliError error;
  const char* label;
  const char* advice;  // kDefault: the agent body's suggested action
  // An empty value here or in the next field is an expectation too: the hint must then offer no
  // such command, and an unexpected one fails the row.
  std::optional<std::string> fix;
  std::optional<std::string> doctor;
};

class Remediation : public ::testing::Test {
 protected:
  // Compares the whole hint at once, so a row fails when any of its three parts differs. The row's
  // name is printed with the failure because the loop shares one assertion.
  void expect_hints(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      const RemediationHint hint = error_remediation(c.mode, c.error, c.label);
      // Wrapping the text in std::string compares characters. Comparing two const char* values
      // would compare addresses, and whether equal literals share one is up to the compiler.
      const std::string advice = std::string(c.advice) == kDefault
                                     ? agent::build_agent_error(c.error).suggested_action
                                     : std::string(c.advice);
      EXPECT_EQ(hint, (RemediationHint{advice, c.fix, c.doctor})) << c.name;
    }
  }

  // No configuration file or variable may lend a mode to an error that
  // carries none.
  testkit::TempDir dir_;
  // Members are built in the order they are declared, so dir_ has to stay above home_, which reads
  // its path. Destruction runs backwards, so both guards are gone before the directory is.
  EnvGuard env_ = EnvGuard::set("KELMOR_AUTH_MODE", "oauth");
  EnvGuard home_ = EnvGuard::set("HOME", dir_.path().string());
};

const auto kOauth = std::optional<KelmorAuthMode>(KelmorAuthMode::Oauth);
const auto kAksk = std::optional<KelmorAuthMode>(KelmorAuthMode::Aksk);
const auto kUnified = std::optional<KelmorAuthMode>(KelmorAuthMode::Unified);

// A bracketed code only triggers its rule in the mode it belongs to, wherever it stands in the
// message. The same [oauth_instance_required] error asks for an instance in OAuth mode but is a
// plain validation error in AK/SK mode, with "jov-kelmor ls --help" as the next command.
TEST_F(Remediation, ModeSpecificRules) {
  // The placeholder in angle brackets is part of the expected text; the hint leaves it for the
  // user to fill in.
  const std::string login = "jov-kelmor auth login --instance <instance_id>";
  // For a missing instance the label picks the answer: "ls" is repeated with --instance added,
  // while "du" is sent to the login. In unified mode the attached UnifiedLogin remedy selects the
  // sign-in advice. A message that merely mentions the unified login, without code or remedy, must
  // get the general configuration advice. OAuth codes with a table row take their advice from it,
  // and [invalid_client] in AK/SK mode falls back to the rule for failed authentication.
  expect_hints({
      {"instance required for ls", kOauth,
       CliError::validation("[oauth_instance_required] pass --instance"), "jov-kelmor ls",
       "Specify the Kelmor Instance bound to the OAuth Access Token",
       "jov-kelmor ls --instance <instance_id>", kAuth},
      {"instance required elsewhere", kOauth,
       CliError::validation("[oauth_instance_required] pass --instance"), "jov-kelmor du",
       "Select the Kelmor Instance to authorize", login, kConfig},
      {"instance code outside oauth is a plain validation error", kAksk,
       CliError::validation("[oauth_instance_required] pass --instance"), "jov-kelmor ls",
       kDefault, "jov-kelmor ls --help", std::nullopt},
      {"unified logout", kUnified,
       CliError::validation("[unified_logout_managed_externally] use jov logout"),
       "jov-kelmor auth",
       "Log out the selected profile through the externally managed Unified login framework",
       "jov logout", kAuth},
      {"unified login code", kUnified,
       CliError::auth_failed("[unified_login_managed_externally] use jov login"),
       "jov-kelmor auth", "Refresh the selected profile's externally managed Unified login",
       "jov login", kAuth},
      {"failed unified sign-in", kUnified,
       CliError::config_missing("[UnifiedCredentialJoin] unified login credential task failed")
           .with_remedy(agent::Remedy::UnifiedLogin),
       "jov-kelmor ls", "Refresh the selected profile's externally managed Unified login",
       "jov login", kAuth},
      {"a message that only mentions the unified login", kUnified,
       CliError::config_missing("no unified login credential here"), "jov-kelmor ls",
       "Initialize the Kelmor profile and credentials", "jov-kelmor config init", kConfig},
      {"oauth user id", kOauth, CliError::validation("[oauth_user_id_required] no user"),
       "jov-kelmor crt",
       "Run jov-kelmor auth login --instance <instance_id> to refresh the selected user "
       "identity, or pass --owner-id explicitly",
       login, kAuth},
      {"oauth login required", kOauth,
       CliError::auth_failed("[login_required] environment Access Token is missing; run "
                             "jov-kelmor auth login"),
       "jov-kelmor ls", "Log in to Kelmor with OAuth", "jov-kelmor auth login", kAuth},
      {"oauth expired token", kOauth, CliError::auth_failed("fep server error: [expired_token] x"),
       "jov-kelmor ls", "Log in to Kelmor with OAuth", "jov-kelmor auth login", kAuth},
      {"oauth invalid grant", kOauth, CliError::auth_failed("[invalid_grant] refresh refused"),
       "jov-kelmor ls", "Log in to Kelmor with OAuth", "jov-kelmor auth login", kAuth},
      {"oauth auth endpoint", kOauth,
       CliError::validation("[oauth_auth_endpoint_required] set one"), "jov-kelmor auth",
       "Configure the OAuth Authorization Server before starting login",
       "jov-kelmor config set auth_endpoint <url>", kConfig},
      {"oauth table row", kOauth, CliError::auth_failed("[invalid_client] unknown client"),
       "jov-kelmor ls",
       "Verify the OAuth Client registration; test environments must use the same "
       "KELMOR_OAUTH_CLIENT_ID for login and refresh",
       std::nullopt, kAuth},
      {"oauth table row with network hint", kOauth,
       CliError::rate_limited("[temporarily_unavailable] later"), "jov-kelmor ls",
       "Retry the command later; the OAuth service is temporarily unavailable", std::nullopt,
       kNetwork},
      {"oauth code in aksk mode falls to the variant", kAksk,
       CliError::auth_failed("[invalid_client] unknown client"), "jov-kelmor ls",
       "Reconfigure the Kelmor AK/SK credentials", "jov-kelmor config init", kAuth},
  });
}

// Codes about the access key match regardless of case and separators: InvalidAccessKeyId,
// invalid-access-key-id and INVALID_ACCESS_KEY_ID all lead to the same advice. The kind of error
// does not matter for them, as permission_denied and unknown give the same result.
TEST_F(Remediation, AkskCredentialRules) {
  const std::string set_ak = "jov-kelmor config set access_key_id <access_key_id>";
  const std::string set_sk = "jov-kelmor config set secret_access_key <secret_access_key>";
  // SignatureNotMatch has a rule, but SignatureDoesNotMatch does not and ends at the general
  // doctor command. An authentication failure without a known code suggests "config init" in AK/SK
  // mode only; the other two modes get the default advice and the auth check. The missing access
  // key error, remedy included, loses its special advice in OAuth mode and is treated as missing
  // configuration.
  expect_hints({
      {"missing access key", kAksk,
       CliError::config_missing("KELMOR_ACCESS_KEY is required").with_remedy(agent::Remedy::SetDriveAccessKey), "jov-kelmor ls",
       "Configure the Kelmor Access Key", set_ak, kAuth},
      {"missing secret key", kAksk,
       CliError::config_missing("KELMOR_SECRET_KEY is required").with_remedy(agent::Remedy::SetDriveSecretKey), "jov-kelmor ls",
       "Configure the Kelmor Secret Key", set_sk, kAuth},
      {"access key id", kAksk,
       CliError::permission_denied("fep server error: [InvalidAccessKeyId] no (status=403)"),
       "jov-kelmor ls", "Update the Kelmor Access Key", set_ak, kAuth},
      {"access key id, dashed", kAksk,
       CliError::permission_denied("fep server error: [invalid-access-key-id] no"),
       "jov-kelmor ls", "Update the Kelmor Access Key", set_ak, kAuth},
      {"access key id, upper case", kAksk,
       CliError::unknown("fep server error: [INVALID_ACCESS_KEY_ID] no"), "jov-kelmor ls",
       "Update the Kelmor Access Key", set_ak, kAuth},
      {"secret key", kAksk, CliError::auth_failed("[InvalidSecretKey] no"), "jov-kelmor ls",
       "Verify the Kelmor AK/SK pair and update the Secret Key", set_sk, kAuth},
      {"signature", kAksk, CliError::auth_failed("[SignatureNotMatch] no"), "jov-kelmor ls",
       "Verify the Kelmor AK/SK pair and update the Secret Key", set_sk, kAuth},
      {"other signature code reaches no aksk code rule", kAksk,
       CliError::permission_denied("[SignatureDoesNotMatch] no"), "jov-kelmor ls", kDefault,
       std::nullopt, kDoctor},
      {"credential pair", kAksk, CliError::auth_failed("[InvalidCredential] no"),
       "jov-kelmor ls",
       "Verify that the configured Kelmor Access Key and Secret Key belong to the same "
       "credential pair",
       "jov-kelmor config init", kAuth},
      {"security token", kAksk, CliError::auth_failed("[InvalidSecurityToken] no"),
       "jov-kelmor ls",
       "Update or clear the Kelmor Security Token; remove KELMOR_SECURITY_TOKEN when the AK/SK "
       "pair does not require one",
       "jov-kelmor config set security_token <security_token>", kAuth},
      {"aksk auth failure", kAksk, CliError::auth_failed("denied"), "jov-kelmor ls",
       "Reconfigure the Kelmor AK/SK credentials", "jov-kelmor config init", kAuth},
      {"access key text in oauth mode", kOauth,
       CliError::config_missing("KELMOR_ACCESS_KEY is required").with_remedy(agent::Remedy::SetDriveAccessKey),
       "jov-kelmor ls",
       "Initialize the Kelmor profile and credentials", "jov-kelmor config init", kConfig},
      {"auth failure in oauth mode", kOauth, CliError::auth_failed("denied"), "jov-kelmor ls",
       kDefault, std::nullopt, kAuth},
      {"auth failure in unified mode", kUnified, CliError::auth_failed("denied"),
       "jov-kelmor ls", kDefault, std::nullopt, kAuth},
  });
}

// These rules do not depend on the mode, so the one given in each row is just an example.
TEST_F(Remediation, RulesOfEveryMode) {
  // Serves the "http" row below, where a 502 answer has to lead to the network check.
  platform::HttpError http{platform::HttpErrorKind::Status, 502, "bad gateway"};
  // The more specific signal wins over the kind of error. [missing_resource_config] asks for an
  // endpoint although its kind, config_missing, would suggest "config init", and the
  // PlanWithDryRun remedy gives the label plus "<group> <action> --dry-run" where a validation
  // error would otherwise get "--help". Kinds that point to no particular area, such as not_found,
  // conflict, io, json and unknown, end at the bare doctor command.
  expect_hints({
      {"resource config", kUnified,
       CliError::config_missing("[missing_resource_config] KELMOR_ENDPOINT is required"),
       "jov-kelmor ls",
       "Configure the Kelmor resource endpoint and a region when it cannot be parsed from that "
       "endpoint",
       "jov-kelmor config set endpoint <endpoint>", kConfig},
      {"config missing", kOauth, CliError::config_missing("Profile 'x' not found in config"),
       "jov-kelmor ls", "Initialize the Kelmor profile and credentials",
       "jov-kelmor config init", kConfig},
      {"raw api", kAksk, CliError::validation("raw API execution is not available").with_remedy(agent::Remedy::PlanWithDryRun),
       "jov-kelmor api", kDefault, "jov-kelmor api <group> <action> --dry-run", std::nullopt},
      {"validation", kAksk, CliError::validation("--max-keys must be positive"),
       "jov-kelmor stat", kDefault, "jov-kelmor stat --help", std::nullopt},
      {"rate limited", kAksk, CliError::rate_limited("slow down"), "jov-kelmor ls", kDefault,
       std::nullopt, kNetwork},
      {"transfer failed", kOauth, CliError::transfer_failed("reset"), "jov-kelmor cp", kDefault,
       std::nullopt, kNetwork},
      {"http", kAksk, CliError::http(http), "jov-kelmor cp", kDefault, std::nullopt, kNetwork},
      {"not found", kAksk, CliError::not_found("no such file"), "jov-kelmor stat", kDefault,
       std::nullopt, kDoctor},
      {"conflict", kAksk, CliError::conflict("exists"), "jov-kelmor mkdir", kDefault,
       std::nullopt, kDoctor},
      {"io", kAksk, CliError::io(platform::IoError{platform::IoErrorKind::NotFound, "gone"}),
       "jov-kelmor cp", kDefault, std::nullopt, kDoctor},
      {"json", kAksk, CliError::json(platform::JsonError{"bad", 1, 2}), "jov-kelmor ls",
       kDefault, std::nullopt, kDoctor},
      {"unknown", kAksk, CliError::unknown("odd"), "jov-kelmor ls", kDefault, std::nullopt,
       kDoctor},
  });
}

// The variable from the fixture and the file written here both say oauth. If either were consulted
// for an error without a mode, the rows below would receive OAuth advice.
TEST_F(Remediation, WithoutAModeOnlyTheRulesOfEveryModeApply) {
  std::filesystem::create_directories(dir_.path() / ".zib");
  testkit::write_file_text(dir_.path() / ".zib" / "config.toml", "[default.kelmor]\nauth_mode = \"oauth\"\n");
  // Each error here would be answered differently if a mode were known. [invalid_client] gets the
  // default advice and no next command, the missing access key becomes a general configuration
  // problem, and the instance code is an ordinary validation error. Only [missing_resource_config]
  // keeps its own advice, since that rule needs no mode.
  expect_hints({
      {"oauth table code", std::nullopt, CliError::auth_failed("[invalid_client] x"),
       "jov-kelmor ls", kDefault, std::nullopt, kAuth},
      {"access key text", std::nullopt,
       CliError::config_missing("KELMOR_ACCESS_KEY is required").with_remedy(agent::Remedy::SetDriveAccessKey),
       "jov-kelmor ls", "Initialize the Kelmor profile and credentials", "jov-kelmor config init",
       kConfig},
      {"resource config", std::nullopt,
       CliError::config_missing("[missing_resource_config] endpoint"), "jov-kelmor ls",
       "Configure the Kelmor resource endpoint and a region when it cannot be parsed from that "
       "endpoint",
       "jov-kelmor config set endpoint <endpoint>", kConfig},
      {"instance code", std::nullopt, CliError::validation("[oauth_instance_required] x"),
       "jov-kelmor ls", kDefault, "jov-kelmor ls --help", std::nullopt},
  });
  // The category obeys the same limit: the code has a row in the OAuth table, but without a mode
  // the table is not used.
  EXPECT_EQ(oauth_error_category(std::nullopt, CliError::auth_failed("[invalid_client] x")),
            std::nullopt);
}

// The mode a run resolved travels in its error and decides over the one
// the command line requested.
TEST_F(Remediation, TheModeTheRunResolvedTravelsInTheError) {
  // The error is taken by value, so the caller's object stays as it was and "denied" below can be
  // given two different modes in turn.
  const auto resolved = [](CliError error, KelmorAuthMode mode) {
    return std::move(error).with_auth_mode(mode);
  };
  // The first two rows name no requested mode and still reach the OAuth and unified rules through
  // the mode in the error. In the third row the two disagree: OAuth was requested, but the run
  // resolved AK/SK, so the access key rule applies.
  expect_hints({
      {"oauth resolved", std::nullopt,
       resolved(CliError::auth_failed("[login_required] x"), KelmorAuthMode::Oauth), "jov-kelmor ls",
       "Log in to Kelmor with OAuth", "jov-kelmor auth login", kAuth},
      {"unified resolved", std::nullopt,
       resolved(CliError::auth_failed("[unified_login_managed_externally] x"), KelmorAuthMode::Unified),
       "jov-kelmor ls", "Refresh the selected profile's externally managed Unified login", "jov login",
       kAuth},
      {"aksk resolved over a requested oauth", kOauth,
       resolved(CliError::auth_failed("[InvalidAccessKeyId] x"), KelmorAuthMode::Aksk), "jov-kelmor ls",
       "Update the Kelmor Access Key", "jov-kelmor config set access_key_id <access_key_id>", kAuth},
  });
  // The code access_denied has a table row, so the result depends on the mode alone. Resolved as
  // OAuth it yields AuthError without any requested mode; resolved as AK/SK it yields nothing,
  // although OAuth was requested.
  const CliError denied = CliError::auth_failed("[access_denied] x");
  EXPECT_EQ(oauth_error_category(std::nullopt, resolved(denied, KelmorAuthMode::Oauth)),
            AgentErrorCategory::AuthError);
  EXPECT_EQ(oauth_error_category(kOauth, resolved(denied, KelmorAuthMode::Aksk)), std::nullopt);
}

TEST_F(Remediation, OAuthCategoryComesFromTheTableInOAuthModeOnly) {
  struct Row {
    const char* code;
    std::optional<AgentErrorCategory> category;
  };
  // The table compares codes exactly, unlike the access key codes in AK/SK mode: neither
  // "Invalid_Client" nor "invalid-client" matches. The code login_required has advice of its own
  // in OAuth mode but no row in this table, hence no category.
  const Row rows[] = {
      {"invalid_request", AgentErrorCategory::InvalidParam},
      {"invalid_client", AgentErrorCategory::AuthError},
      {"unauthorized_client", AgentErrorCategory::AuthError},
      {"invalid_scope", AgentErrorCategory::InvalidParam},
      {"access_denied", AgentErrorCategory::AuthError},
      {"unsupported_response_type", AgentErrorCategory::InvalidParam},
      {"unsupported_grant_type", AgentErrorCategory::InvalidParam},
      {"temporarily_unavailable", AgentErrorCategory::Retryable},
      {"server_error", AgentErrorCategory::Retryable},
      {"Invalid_Client", std::nullopt},
      {"invalid-client", std::nullopt},
      {"login_required", std::nullopt},
  };
  // Each error is built as auth_failed, so a result such as InvalidParam or Retryable can only
  // come from the code and not from the kind of error.
  for (const auto& row : rows) {
    const CliError error = CliError::auth_failed("[" + std::string(row.code) + "] x");
    EXPECT_EQ(oauth_error_category(kOauth, error), row.category) << row.code;
    EXPECT_EQ(oauth_error_category(kAksk, error), std::nullopt) << row.code;
    EXPECT_EQ(oauth_error_category(kUnified, error), std::nullopt) << row.code;
    // Called with the bare code, without brackets or mode. Advice must exist exactly where a
    // category does, which keeps the two lookups in step when a row is added or removed.
    EXPECT_EQ(oauth_error_advice(row.code).has_value(), row.category.has_value()) << row.code;
  }
  // A message without a bracketed code gives no category, even in OAuth mode.
  EXPECT_EQ(oauth_error_category(kOauth, CliError::auth_failed("no code")), std::nullopt);
}

// Needs no fixture, since the lookup gets nothing but the code.
TEST(OAuthErrorAdvice, GivesEachRowItsDoctorHint) {
  for (const char* code : {"invalid_request", "invalid_client", "unauthorized_client",
                           "invalid_scope", "access_denied", "unsupported_response_type",
                           "unsupported_grant_type"}) {
    // Has to be an ASSERT: the next line dereferences the optional, which is undefined behavior
    // when it is empty.
    ASSERT_TRUE(oauth_error_advice(code).has_value()) << code;
    EXPECT_EQ(oauth_error_advice(code)->doctor_hint, kAuth) << code;
  }
  // These are the two codes with the category Retryable. They point to the network check, because
  // looking at the credentials would not help with a service that is unavailable for the moment.
  for (const char* code : {"temporarily_unavailable", "server_error"}) {
    ASSERT_TRUE(oauth_error_advice(code).has_value()) << code;
    EXPECT_EQ(oauth_error_advice(code)->doctor_hint, kNetwork) << code;
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
