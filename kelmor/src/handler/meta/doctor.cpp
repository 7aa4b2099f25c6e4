/*
 * Diagnoses the drive setup as named rows, each with a status, a message, details and, where one
 * helps, a command to run next. kelmor_doctor resolves the authentication mode and hands it to the
 * config, auth and network checks; the other checks take no mode and look at the catalog, the
 * skills and the runtime. Profiles, credentials and the network probe are reached through
 * KelmorDoctorServices. The checks pass no results to each other, so each gathers what it needs
 * itself.
 */
#include "kelmor/src/handler/meta/doctor.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "agent/command_model_rows.hpp"
#include "agent/destructive_risk.hpp"
#include "infra/config/config_locations.hpp"
#include "kelmor/src/handler/run_setup/auth_mode.hpp"
#include "kelmor/src/handler/meta/capabilities.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/meta/path_probe.hpp"
#include "kelmor/src/handler/meta/skill_registry.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "meta_kit/doctor_kit.hpp"
#include "platform/text/url_password.hpp"
#include "platform/text/url_scheme.hpp"
#include "meta_kit/endpoint_probe.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using agent::DoctorCheck;
using cli::KelmorAuthMode;

// Reported by the mcp and principles rows, while the registry row counts the catalog itself. Raise
// it when a command is added, or the rows disagree.
constexpr std::size_t kCatalogSize = 21;

// Labels for the details of the principles row; the verdict there comes from the lists of
// findings, not from these keys.
constexpr std::string_view kPrincipleKeys[] = {"discover",          "understanding",
                                               "safe_execution",    "controlled_output",
                                               "deterministic_errors", "agent_ecosystem"};

DoctorCheck row(std::string name, std::string status, std::string message, std::optional<std::string> fix,
                nlohmann::json details) {
  return DoctorCheck{std::move(name), std::move(status), std::move(message), std::move(fix),
                     std::move(details)};
}

// Blank counts as missing: a value made of spaces or line breaks gives false, just like an empty
// or unset one.
bool has_text(const std::optional<std::string>& value) {
  if (!value) return false;
  return value->find_first_not_of(" \t\r\n\f\v") != std::string::npos;
}

// Meant for an endpoint that could not be resolved. If an endpoint text is there, the region is
// the piece left to set; a blank endpoint such as "  " counts as absent and leads to the endpoint
// hint.
std::string endpoint_fix(const DoctorProfile& profile) {
  return has_text(profile.endpoint) ? "jov-kelmor config set region <region>"
                                    : "jov-kelmor config set endpoint <endpoint>";
}

// An unset flag is treated as absent. credential_state_name compares with an explicit false where
// unset and false must differ.
bool present(const std::optional<bool>& flag) { return flag.value_or(false); }

// A profile that cannot be loaded gives an error row, while an endpoint that cannot be resolved is
// a warning with the resolver's text as its message. The details are built before the endpoint is
// resolved, so both outcomes carry the same ones.
DoctorCheck config_check(const agent::GlobalArgs& args, KelmorAuthMode mode,
                         const KelmorDoctorServices& services) {
  auto profile = services.load_profile(args, mode);
  if (!profile) return agent::doctor_check_from_error("config", std::move(profile.error()));
  infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  std::filesystem::path config_path = infra::config_file_path(paths);
  nlohmann::json details = {{"config_exists", has_metadata(config_path)},
                            {"config_path", config_path.string()},
                            {"has_endpoint", profile->endpoint.has_value()},
                            {"has_region", profile->region.has_value()}};
  // Left out when empty, so the presence of the key shows that there are settings to read.
  if (!profile->settings.empty()) details["effective"] = profile->settings;
  auto endpoint = services.resolve_endpoint(*profile);
  if (endpoint) {
    return row("config", "passed", "effective Kelmor resource configuration loaded", std::nullopt,
               std::move(details));
  }
  return row("config", "warning", endpoint.error(), endpoint_fix(*profile), std::move(details));
}

// The order of the tests matters: a placeholder client ID is reported even when the credentials
// are ready, and tokens that cannot authenticate are told apart from no tokens at all. Outside
// OAuth, the message names the one key that is missing when the other is present.
std::string auth_status_message(KelmorAuthMode mode, const CredentialReport& report,
                                bool placeholder) {
  if (mode == KelmorAuthMode::Oauth) {
    if (placeholder) {
      return "Kelmor OAuth Client ID is still a placeholder; use a registered test override or a "
             "production build";
    }
    if (report.ready) return "Kelmor OAuth credentials are available";
    if (present(report.has_access_token) || present(report.has_refresh_token)) {
      return "Kelmor OAuth credentials are present but cannot authenticate; run auth login";
    }
    return "Kelmor OAuth credentials are not configured";
  }
  const bool access = present(report.has_access_key);
  const bool secret = present(report.has_secret_key);
  if ((access && secret) || report.ready) return "Kelmor credentials are configured";
  if (access) return "Kelmor Secret Key is not configured";
  if (secret) return "Kelmor Access Key is not configured";
  return "Kelmor Access Key and Secret Key are not configured";
}

// No command is offered when the credentials are ready or when the client ID is a placeholder,
// which none of these commands replaces. With just the access key present the hint is to set the
// secret key, and the reverse; with neither it is config init.
std::optional<std::string> auth_fix_command(KelmorAuthMode mode, const CredentialReport& report,
                                            bool placeholder) {
  if (report.ready || placeholder) return std::nullopt;
  if (mode == KelmorAuthMode::Oauth) return "jov-kelmor auth login";
  const bool access = present(report.has_access_key);
  const bool secret = present(report.has_secret_key);
  if (access && !secret) return "jov-kelmor config set secret_access_key <secret_access_key>";
  if (secret && !access) return "jov-kelmor config set access_key_id <access_key_id>";
  return "jov-kelmor config init";
}

// "configured", "incomplete", "access_available", "refreshable",
// "login_required", "logged_out" or "unsupported_refresh_source".
std::string credential_state_name(KelmorAuthMode mode, const CredentialReport& report) {
  // Outside OAuth there are no tokens to judge, so readiness alone decides.
  if (mode != KelmorAuthMode::Oauth) return report.ready ? "configured" : "incomplete";
  const bool access = present(report.has_access_token);
  const bool refresh = present(report.has_refresh_token);
  if (report.ready) {
    // An expired or invalid access token does not undo readiness; it changes the state to
    // "refreshable", whatever has_access_token says.
    const std::string expiry = report.access_token_expiry.value_or("");
    if (expiry == "expired" || expiry == "invalid") return "refreshable";
    // Unset counts as available here, and an explicit false gives "refreshable". Ready credentials
    // with no expiry and has_access_token unset are therefore "access_available".
    return report.has_access_token != std::optional<bool>(false) ? "access_available" : "refreshable";
  }
  // An unset has_access_token does not match the explicit false, so it skips this branch and is
  // judged by the last line.
  if (report.credential_source == "environment" && report.has_access_token == std::optional<bool>(false)) {
    return refresh ? "unsupported_refresh_source" : "logged_out";
  }
  // A token that is there but not ready calls for a new login; with no token the state is
  // "logged_out".
  return access || refresh ? "login_required" : "logged_out";
}

nlohmann::json auth_check_details(const ResolvedAuthMode& resolved, const CredentialReport& report) {
  nlohmann::json details = credential_report_fields(report);
  // Written after the report's own fields, so these values win if a name occurs in both.
  details["mode"] = platform::cli::value_name(resolved.mode);
  details["source"] = auth_mode_source_name(resolved.source);
  details["credential_state"] = credential_state_name(resolved.mode, report);
  // The key sources are added for access-key mode alone; an unset source is written as "none", so
  // the fields are present there in either case.
  if (resolved.mode == KelmorAuthMode::Aksk) {
    details["access_key_source"] = report.access_key_source.value_or("none");
    details["secret_key_source"] = report.secret_key_source.value_or("none");
    details["security_token_source"] = report.security_token_source.value_or("none");
  }
  return details;
}

// Gathers the credential report, the login endpoint and the client ID, then settles status and
// message separately. Credentials that are not ready give a warning; an error row appears when the
// report or the endpoint answer itself cannot be had.
DoctorCheck auth_check(const agent::GlobalArgs& args, const ResolvedAuthMode& resolved,
                       const KelmorDoctorServices& services) {
  const KelmorAuthMode mode = resolved.mode;
  auto report = services.describe_credentials(args, mode);
  if (!report) return agent::doctor_check_from_error("auth", std::move(report.error()));
  // Stays true outside OAuth, where no login endpoint is asked about, so the details do not show
  // one as missing.
  bool has_login_endpoint = true;
  std::optional<OauthClientIdInfo> client_id;
  if (mode == KelmorAuthMode::Oauth) {
    auto endpoint = services.has_auth_endpoint(args);
    if (!endpoint) return agent::doctor_check_from_error("auth", std::move(endpoint.error()));
    has_login_endpoint = *endpoint;
    client_id = services.oauth_client_id();
  }
  // A placeholder client ID is disregarded when ready credentials come from the environment, and
  // the row passes. The same ready credentials from another source give a warning with the
  // placeholder message and no fix command.
  const bool environment_ready = report->credential_source == "environment" && report->ready;
  const bool placeholder = client_id && client_id->placeholder && !environment_ready;
  const std::string status = report->ready && !placeholder ? "passed" : "warning";
  std::string message;
  std::optional<std::string> fix;
  // A missing login endpoint goes before the other messages, because the "auth login" hint is of
  // no use until it is set. Credentials that are already ready skip this branch and can pass
  // without the endpoint.
  if (mode == KelmorAuthMode::Oauth && !has_login_endpoint && !report->ready) {
    message = "Kelmor OAuth Authorization Server is not configured";
    fix = "jov-kelmor config set auth_endpoint <url>";
  } else {
    message = auth_status_message(mode, *report, placeholder);
    fix = auth_fix_command(mode, *report, placeholder);
  }
  nlohmann::json details = auth_check_details(resolved, *report);
  details["has_login_auth_endpoint"] = has_login_endpoint;
  if (client_id) {
    details["oauth_client_id_source"] = client_id->source;
    details["oauth_client_id_placeholder"] = client_id->placeholder;
  }
  return row("auth", status, std::move(message), std::move(fix), std::move(details));
}

// Relies on the unified summary alone and asks for no key, token or client ID report. The profile
// name is added to the details, and the hint is the external login command, not one of this
// drive's own.
DoctorCheck unified_auth_check(const agent::GlobalArgs& args, const ResolvedAuthMode& resolved,
                               const KelmorDoctorServices& services) {
  UnifiedCredentialSummary summary = services.unified_credentials(args);
  nlohmann::json details = unified_summary_fields(summary);
  details["mode"] = "unified";
  details["source"] = auth_mode_source_name(resolved.source);
  details["profile"] = args.profile;
  if (summary.ready) {
    return row("auth", "passed", "Kelmor Unified credentials are ready", std::nullopt,
               std::move(details));
  }
  return row("auth", "warning", "Kelmor Unified credentials are unavailable; login is managed externally",
             "jov login", std::move(details));
}

// Loads the profile itself instead of taking it from the config check, so it gives a full answer
// when run alone. Without --live-network nothing is sent, and "passed" then means that an endpoint
// could be resolved, not that it answers.
DoctorCheck network_check(const agent::GlobalArgs& args, KelmorAuthMode mode, const cli::DoctorArgs& doctor,
                          const KelmorDoctorServices& services) {
  auto profile = services.load_profile(args, mode);
  if (!profile) return agent::doctor_check_from_error("network", std::move(profile.error()));
  auto endpoint = services.resolve_endpoint(*profile);
  if (!doctor.live_network) {
    // An endpoint URL may carry a password, so the masked form goes into the output; an unresolved
    // endpoint becomes null.
    nlohmann::json details = {{"endpoint", endpoint ? nlohmann::json(platform::mask_url_password(*endpoint))
                                                    : nlohmann::json(nullptr)},
                              {"has_explicit_endpoint", has_text(profile->endpoint)},
                              {"has_region", profile->region.has_value()},
                              {"live_check", false},
                              {"hint", "pass --live-network to perform a real probe"}};
    if (endpoint) {
      return row("network", "passed", "network endpoint is explicitly configured", std::nullopt,
                 std::move(details));
    }
    return row("network", "warning", endpoint.error(), endpoint_fix(*profile), std::move(details));
  }
  // live_check together with skipped tells the reader that a probe was requested but had no
  // address to go to.
  if (!endpoint) {
    return row("network", "warning", endpoint.error(), endpoint_fix(*profile),
               {{"live_check", true}, {"skipped", true}});
  }
  // An endpoint may come without a scheme, so https is added before probing. The probe gets the
  // full address, while the row shows the masked copy.
  const std::string probed = platform::with_https_scheme(*endpoint);
  auto answer = services.probe(probed, doctor.network_timeout_ms, args.run.user_agent_name);
  const std::string url = platform::mask_url_password(probed);
  // No answer here means that the client could not be built, which is a failure of its own; an
  // answer is judged by probe_check.
  if (!answer) {
    return row("network", "failed", "failed to build HTTP client: " + answer.error(), std::nullopt,
               {{"live_check", true}, {"url", url}});
  }
  return meta_kit::probe_check(*answer, url, nlohmann::json::object());
}

// Informational: the status is fixed, and the count and domains are read from the catalog on each
// call.
DoctorCheck doctor_registry_check() {
  return row("registry", "passed", "capability registry is available", std::nullopt,
             {{"capabilities", kelmor_command_catalog().size()}, {"domains", kelmor_catalog_domains()}});
}

// Checks catalog and skills against the registry rules. The findings are collected in four lists
// and judged together at the end, so a failed row names all offenders found, not just the first.
DoctorCheck doctor_principles_check() {
  std::vector<std::string> missing_domain, low_level;
  std::vector<agent::ForceRuleRow> rows;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    // Reported by its command string, since the name is what is empty.
    if (entry.name.empty()) missing_domain.emplace_back(entry.command);
    rows.push_back(agent::force_rule_row(entry));
    // Normalized first, so "Low-Level" and "low level" both match "low_level".
    if (normalize_capability_token(entry.layer) == "low_level") low_level.emplace_back(entry.command);
  }
  const std::vector<std::string> force_violations = agent::force_rule_violations(rows);
  std::vector<std::string> covered;
  // Only the skills' domains count here, which no example prefix changes.
  for (const KelmorSkill& skill : kelmor_skill_registry(kDefaultKelmorExamplePrefix)) {
    covered.push_back(skill.domain);
  }
  // Sorting serves two steps: std::unique drops neighbouring duplicates only, and the binary
  // search below needs sorted input. Afterwards two skills with the same domain count once in
  // skill_definitions.
  std::sort(covered.begin(), covered.end());
  covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
  std::vector<std::string> uncovered;
  for (const std::string& domain : kelmor_skill_domains()) {
    if (!std::binary_search(covered.begin(), covered.end(), domain)) uncovered.push_back(domain);
  }
  // One entry in one of the four lists is enough to fail the row; there is no warning level.
  const bool failed = !missing_domain.empty() || !force_violations.empty() || !low_level.empty() ||
                      !uncovered.empty();
  nlohmann::json keys = nlohmann::json::array();
  for (std::string_view key : kPrincipleKeys) keys.push_back(key);
  nlohmann::json details = {{"capabilities", kCatalogSize},
                            {"missing_skill_domain", missing_domain},
                            {"destructive_force_violations", force_violations},
                            {"exposed_unimplemented_low_level", low_level},
                            {"skill_definitions", covered.size()},
                            {"skill_domains", covered},
                            {"uncovered_skill_domains", uncovered},
                            {"principle_keys", std::move(keys)}};
  return row("principles", failed ? "failed" : "passed",
             failed ? "six-principle invariants failed"
                    : "six-principle invariants are upheld by the Kelmor registry",
             std::nullopt, std::move(details));
}

// Unified mode is split off first, because auth_check would ask for a credential report that this
// mode does not use.
DoctorCheck auth_mode_check(const agent::GlobalArgs& args, const ResolvedAuthMode& resolved,
                            const KelmorDoctorServices& services) {
  if (resolved.mode == KelmorAuthMode::Unified) return unified_auth_check(args, resolved, services);
  return auth_check(args, resolved, services);
}

}  // namespace

// The lambdas hold references to the arguments and to `mode`, so the list has to run before this
// function returns, as it does. Checks wrapped in mode.check receive the resolved mode; the others
// are plain lambdas that need none.
platform::Expected<DoctorRows, CliError> kelmor_doctor(const agent::GlobalArgs& args,
                                                       std::optional<KelmorAuthMode> requested,
                                                       const cli::DoctorArgs& doctor,
                                                       const KelmorDoctorServices& services) {
  meta_kit::DoctorInput<ResolvedAuthMode> mode([&] { return resolve_profile_auth_mode(args, requested); });
  const meta_kit::DoctorCheckList list{
      {{"config",
        mode.check([&](const ResolvedAuthMode& m) { return config_check(args, m.mode, services); })},
       {"auth", mode.check([&](const ResolvedAuthMode& m) { return auth_mode_check(args, m, services); })},
       {"registry", [] { return meta_kit::DoctorCheckResult(doctor_registry_check()); }},
       {"network",
        mode.check([&](const ResolvedAuthMode& m) { return network_check(args, m.mode, doctor, services); })},
       {"mcp", [] { return meta_kit::DoctorCheckResult(meta_kit::doctor_mcp_runtime_check(kCatalogSize)); }},
       {"completion", [] { return meta_kit::DoctorCheckResult(meta_kit::doctor_completion_check()); }},
       {"principles", [] { return meta_kit::DoctorCheckResult(doctor_principles_check()); }, true}},
      {},
      {"auth", "config", "registry", "network", "mcp", "principles", "completion"}};
  return meta_kit::run_doctor_checks(list, doctor.check);
}

// Runs no check itself: it takes over finished rows, so kelmor_doctor has to be called first to
// get them.
agent::DoctorReport kelmor_doctor_report(const std::string& profile, DoctorRows rows) {
  return meta_kit::doctor_report(profile, std::move(rows));
}

}  // namespace zib::kelmor::handler
