/*
 * Turns the error of a failed command into advice text, an optional fix command and an optional
 * doctor check. error_remediation collects the facts of the error once, settles the authentication
 * mode, and takes the first match from the leading rules, then the OAuth code table (OAuth mode
 * only), then the trailing rules. The order of the rows is therefore part of the behaviour: a
 * narrow rule must stand above a broader one that would also match. oauth_error_category picks the
 * mode the same way and reads the same OAuth table. The tables are constant, so no state is kept
 * between calls.
 */
#include "kelmor/src/handler/run_setup/remediation.hpp"

#include <array>
#include <span>

#include "agent/agent_error.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::AgentErrorCategory;
using agent::CliError;
using agent::CliErrorVariant;

// The tables below hold views of these texts, which stay valid because string literals live for
// the whole run.
constexpr std::string_view kDoctorAuth = "jov-kelmor doctor --check auth";
constexpr std::string_view kDoctorConfig = "jov-kelmor doctor --check config";
constexpr std::string_view kDoctorNetwork = "jov-kelmor doctor --check network --live-network";
constexpr std::string_view kDoctorAll = "jov-kelmor doctor";

// Codes are compared as written, case included. The array size must equal the number of rows: a
// size that is too large compiles, but adds a blank row that an empty error code would match. The
// codes invalid_grant and expired_token have no row here, because a leading rule answers them with
// a new login.
constexpr std::array<OAuthErrorAdvice, 9> kOAuthErrors{{
    {"invalid_request",
     "Verify the OAuth request, Auth Endpoint, and stored authorization metadata; use the "
     "request_id to diagnose a persistent contract error",
     kDoctorAuth, AgentErrorCategory::InvalidParam},
    {"invalid_client",
     "Verify the OAuth Client registration; test environments must use the same "
     "KELMOR_OAUTH_CLIENT_ID for login and refresh",
     kDoctorAuth, AgentErrorCategory::AuthError},
    {"unauthorized_client",
     "Verify the OAuth application status, grant type, and authorization for the target Kelmor "
     "Instance",
     kDoctorAuth, AgentErrorCategory::AuthError},
    {"invalid_scope",
     "Verify that scope=all is allowed for this OAuth Client; Refresh requests do not send scope, "
     "so a refresh failure indicates a Client/Server contract mismatch",
     kDoctorAuth, AgentErrorCategory::InvalidParam},
    {"access_denied",
     "Verify that the account can sign in and the OAuth application can access the target Kelmor "
     "Instance",
     kDoctorAuth, AgentErrorCategory::AuthError},
    {"unsupported_response_type",
     "Report an OAuth Client/Server contract mismatch using the request_id; Device Authorization "
     "does not use an authorization response type",
     kDoctorAuth, AgentErrorCategory::InvalidParam},
    {"unsupported_grant_type",
     "Verify that the OAuth server supports the Device Authorization or Refresh Token grant type "
     "used by jov-kelmor",
     kDoctorAuth, AgentErrorCategory::InvalidParam},
    {"temporarily_unavailable",
     "Retry the command later; the OAuth service is temporarily unavailable", kDoctorNetwork,
     AgentErrorCategory::Retryable},
    {"server_error",
     "Retry the command later; use the request_id to diagnose a persistent OAuth service error",
     kDoctorNetwork, AgentErrorCategory::Retryable},
}};

// What the rules look at, worked out once per error.
struct Facts {
  std::string code;             // the agent error body's code
  std::string normalized_code;  // its ASCII letters and digits, lower-cased
  CliErrorVariant variant;
  std::string message;  // the error's own message, without the variant prefix
  std::string display;  // the full display text
  std::string default_advice;  // the agent layer's advice for the error's category
  // Borrowed from the caller, so a Facts must not outlive the label given to error_remediation;
  // hint_of copies the text it needs.
  std::string_view label;
  agent::Remedy remedy;  // the fix the error was made with
  bool unified_sign_in;  // the error is a failed sign-in through the unified login
};

// Any also holds when the mode is unknown; the other three need a known mode equal to theirs.
enum class ModeFilter { Any, Aksk, Oauth, Unified };

// How a rule builds its fix command.
enum class Fix { None, Fixed, LabelHelp };

// One row of a rule table. The test is a plain function pointer, so the lambdas in the tables
// cannot capture and must decide from Facts alone. A rule array sized larger than its rows would
// end in entries with a null test and the filter Any, which first_rule would then call.
struct Rule {
  ModeFilter mode;
  bool (*applies)(const Facts&);
  std::string_view advice;  // empty: the agent layer's default advice
  Fix fix;
  // Read only when fix is Fixed; the other kinds ignore it.
  std::string_view fix_text;
  std::string_view doctor;  // empty: no doctor hint
};

bool is(const Facts& f, CliErrorVariant variant) { return f.variant == variant; }

// Rules that come before the OAuth error table.
constexpr std::array<Rule, 8> kLeadingRules{{
    {ModeFilter::Oauth,
     [](const Facts& f) { return f.code == "oauth_instance_required" && f.label == "jov-kelmor ls"; },
     "Specify the Kelmor Instance bound to the OAuth Access Token", Fix::Fixed,
     "jov-kelmor ls --instance <instance_id>", kDoctorAuth},
    {ModeFilter::Oauth, [](const Facts& f) { return f.code == "oauth_instance_required"; },
     "Select the Kelmor Instance to authorize", Fix::Fixed,
     "jov-kelmor auth login --instance <instance_id>", kDoctorConfig},
    {ModeFilter::Unified,
     [](const Facts& f) { return f.code == "unified_logout_managed_externally"; },
     "Log out the selected profile through the externally managed Unified login framework",
     Fix::Fixed, "jov logout", kDoctorAuth},
    {ModeFilter::Unified,
     [](const Facts& f) {
       // Either sign is enough: the code, or the unified-login remedy on an error that carries
       // some other code.
       return f.code == "unified_login_managed_externally" || f.unified_sign_in;
     },
     "Refresh the selected profile's externally managed Unified login", Fix::Fixed, "jov login",
     kDoctorAuth},
    {ModeFilter::Oauth, [](const Facts& f) { return f.code == "oauth_user_id_required"; },
     "Run jov-kelmor auth login --instance <instance_id> to refresh the selected user identity, "
     "or pass --owner-id explicitly",
     Fix::Fixed, "jov-kelmor auth login --instance <instance_id>", kDoctorAuth},
    {ModeFilter::Any, [](const Facts& f) { return f.code == "missing_resource_config"; },
     "Configure the Kelmor resource endpoint and a region when it cannot be parsed from that "
     "endpoint",
     Fix::Fixed, "jov-kelmor config set endpoint <endpoint>", kDoctorConfig},
    {ModeFilter::Oauth,
     [](const Facts& f) {
       // All three end in a fresh login. The raw code is compared here, not the normalized one, so
       // the underscores and lower case must match exactly.
       return f.code == "invalid_grant" || f.code == "expired_token" || f.code == "login_required";
     },
     "Log in to Kelmor with OAuth", Fix::Fixed, "jov-kelmor auth login", kDoctorAuth},
    {ModeFilter::Oauth, [](const Facts& f) { return f.code == "oauth_auth_endpoint_required"; },
     "Configure the OAuth Authorization Server before starting login", Fix::Fixed,
     "jov-kelmor config set auth_endpoint <url>", kDoctorConfig},
}};

// Rules that come after the OAuth error table.
constexpr std::array<Rule, 13> kTrailingRules{{
    {ModeFilter::Aksk,
     [](const Facts& f) {
       // Goes by the remedy attached to the error, whatever its code. Outside AK/SK mode the row
       // is skipped and such an error falls through to the rows for every mode.
       return f.remedy == agent::Remedy::SetDriveAccessKey;
     },
     "Configure the Kelmor Access Key", Fix::Fixed,
     "jov-kelmor config set access_key_id <access_key_id>", kDoctorAuth},
    {ModeFilter::Aksk,
     [](const Facts& f) {
       // Has to stay above the AuthFailed row for AK/SK, which would answer with the general
       // "config init" instead of naming the one missing setting.
       return f.remedy == agent::Remedy::SetDriveSecretKey;
     },
     "Configure the Kelmor Secret Key", Fix::Fixed,
     "jov-kelmor config set secret_access_key <secret_access_key>", kDoctorAuth},
    {ModeFilter::Aksk, [](const Facts& f) { return f.normalized_code == "invalidaccesskeyid"; },
     "Update the Kelmor Access Key", Fix::Fixed,
     "jov-kelmor config set access_key_id <access_key_id>", kDoctorAuth},
    {ModeFilter::Aksk,
     [](const Facts& f) {
       // Compared in normalized form, so a code such as "SignatureNotMatch" arrives here as
       // "signaturenotmatch". New literals must be written in lower case without separators or
       // they can never match.
       return f.normalized_code == "invalidsecretkey" || f.normalized_code == "signaturenotmatch";
     },
     "Verify the Kelmor AK/SK pair and update the Secret Key", Fix::Fixed,
     "jov-kelmor config set secret_access_key <secret_access_key>", kDoctorAuth},
    {ModeFilter::Aksk, [](const Facts& f) { return f.normalized_code == "invalidcredential"; },
     "Verify that the configured Kelmor Access Key and Secret Key belong to the same credential "
     "pair",
     Fix::Fixed, "jov-kelmor config init", kDoctorAuth},
    {ModeFilter::Aksk, [](const Facts& f) { return f.normalized_code == "invalidsecuritytoken"; },
     "Update or clear the Kelmor Security Token; remove KELMOR_SECURITY_TOKEN when the AK/SK "
     "pair does not require one",
     Fix::Fixed, "jov-kelmor config set security_token <security_token>", kDoctorAuth},
    {ModeFilter::Aksk, [](const Facts& f) { return is(f, CliErrorVariant::AuthFailed); },
     "Reconfigure the Kelmor AK/SK credentials", Fix::Fixed, "jov-kelmor config init",
     kDoctorAuth},
    {ModeFilter::Any, [](const Facts& f) { return is(f, CliErrorVariant::ConfigMissing); },
     "Initialize the Kelmor profile and credentials", Fix::Fixed, "jov-kelmor config init",
     kDoctorConfig},
    {ModeFilter::Any, [](const Facts& f) { return is(f, CliErrorVariant::AuthFailed); }, "",
     Fix::None, "", kDoctorAuth},
    {ModeFilter::Any,
     [](const Facts& f) {
       // Placed before the ValidationError row, since a validation error with this remedy would
       // otherwise be pointed to the command's --help.
       return f.remedy == agent::Remedy::PlanWithDryRun;
     },
     "", Fix::Fixed, "jov-kelmor api <group> <action> --dry-run", ""},
    {ModeFilter::Any, [](const Facts& f) { return is(f, CliErrorVariant::ValidationError); }, "",
     Fix::LabelHelp, "", ""},
    {ModeFilter::Any,
     [](const Facts& f) {
       // These variants share the live network check and offer no fix command; the advice is the
       // agent layer's default for the error.
       return is(f, CliErrorVariant::RateLimited) || is(f, CliErrorVariant::TransferFailed) ||
              is(f, CliErrorVariant::Http);
     },
     "", Fix::None, "", kDoctorNetwork},
    {ModeFilter::Any, [](const Facts&) { return true; }, "", Fix::None, "", kDoctorAll},
}};

Facts facts_of(const CliError& error, std::string_view label) {
  const agent::AgentErrorInfo body = agent::build_agent_error(error);
  // The values are matched to the fields of Facts by position. Several neighbours are strings, so
  // swapping two of them still compiles and silently feeds the rules the wrong text.
  return Facts{body.code,
               agent::error_code_key(body.code),
               error.variant(),
               error.text() ? *error.text() : std::string(),
               agent::fmt_cli_error(error),
               body.suggested_action,
               label,
               error.remedy(),
               error.remedy() == agent::Remedy::UnifiedLogin};
}

// An empty optional is unequal to every mode, so a command that failed before its mode was known
// passes only the Any filter.
bool mode_matches(ModeFilter filter, std::optional<KelmorAuthMode> mode) {
  switch (filter) {
    case ModeFilter::Any: return true;
    case ModeFilter::Aksk: return mode == KelmorAuthMode::Aksk;
    case ModeFilter::Oauth: return mode == KelmorAuthMode::Oauth;
    case ModeFilter::Unified: return mode == KelmorAuthMode::Unified;
  }
  // Reached only for a value outside the enumeration; such a filter matches nothing.
  return false;
}

// The tables write "no hint" as an empty text; this turns it into an absent value, so callers
// never receive an empty hint.
std::optional<std::string> optional_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// Fills the blanks of a matched row from the facts and copies every text into the hint. For a
// validation error labelled "jov-kelmor ls", the row has no advice and asks for LabelHelp, so the
// hint holds the default advice, the fix "jov-kelmor ls --help" and no doctor check.
RemediationHint hint_of(const Rule& rule, const Facts& facts) {
  RemediationHint hint;
  hint.suggested_action = rule.advice.empty() ? facts.default_advice : std::string(rule.advice);
  switch (rule.fix) {
    case Fix::None: break;
    case Fix::Fixed: hint.fix_command = std::string(rule.fix_text); break;
    case Fix::LabelHelp: hint.fix_command = std::string(facts.label) + " --help"; break;
  }
  hint.doctor_hint = optional_text(rule.doctor);
  return hint;
}

// Returns a pointer into the table, or null when no row matches. With code oauth_instance_required
// in OAuth mode, the label "jov-kelmor ls" stops at the first leading row and suggests "ls
// --instance"; any other label goes on to the second row and gets "auth login --instance".
const Rule* first_rule(std::span<const Rule> rules, const Facts& facts,
                       std::optional<KelmorAuthMode> mode) {
  for (const Rule& rule : rules) {
    if (mode_matches(rule.mode, mode) && rule.applies(facts)) return &rule;
  }
  return nullptr;
}

// The mode the rules are chosen by: the one the run resolved, else the one
// requested; none when the command failed before either was known.
std::optional<KelmorAuthMode> effective_mode(std::optional<KelmorAuthMode> requested, const CliError& error) {
  if (const auto resolved = error.auth_mode()) return resolved;
  return requested;
}

}  // namespace

// Gives back a copy of the row, or nothing for an unknown or empty code.
std::optional<OAuthErrorAdvice> oauth_error_advice(std::string_view code) {
  for (const auto& row : kOAuthErrors) {
    if (row.code == code) return row;
  }
  return std::nullopt;
}

RemediationHint error_remediation(std::optional<KelmorAuthMode> requested, const CliError& error,
                                  std::string_view label) {
  const Facts facts = facts_of(error, label);
  const std::optional<KelmorAuthMode> mode = effective_mode(requested, error);

  if (const Rule* rule = first_rule(kLeadingRules, facts, mode)) {
    return hint_of(*rule, facts);
  }
  // Consulted before the trailing rules because their AuthFailed row would hide the advice for the
  // specific code. For access_denied the hint carries the table's advice and the auth check, with
  // no fix command; in any other mode the same code is judged by the trailing rules.
  if (mode == KelmorAuthMode::Oauth) {
    if (const auto row = oauth_error_advice(facts.code)) {
      return RemediationHint{std::string(row->advice), std::nullopt,
                             std::string(row->doctor_hint)};
    }
  }
  // The last trailing rule applies to every error.
  return hint_of(*first_rule(kTrailingRules, facts, mode), facts);
}

std::optional<AgentErrorCategory> oauth_error_category(std::optional<KelmorAuthMode> requested,
                                                       const CliError& error) {
  // An unknown mode also differs from Oauth, so it returns here without a category.
  if (effective_mode(requested, error) != KelmorAuthMode::Oauth) return std::nullopt;
  // In OAuth mode temporarily_unavailable gives Retryable, while invalid_grant gives nothing
  // although error_remediation has advice for it.
  const auto row = oauth_error_advice(agent::build_agent_error(error).code);
  if (!row) return std::nullopt;
  return row->category;
}

}  // namespace zib::kelmor::handler
