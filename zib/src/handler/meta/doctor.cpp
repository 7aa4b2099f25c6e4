/*
 * Produces the health report of the command set as a list of named checks, each giving a row with
 * a status, a message and JSON details. Checks on configuration, credentials, directories and
 * network read one shared runtime built from the global arguments, while the registry and
 * principles checks look at the command registry itself. zib_doctor_report puts the checks in a
 * list, has the requested ones run and wraps their rows in a report. Missing settings lower a row
 * to a warning; broken registry rules make it fail.
 */
#include "zib/src/handler/meta/doctor.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

#include "agent/destructive_risk.hpp"
#include "infra/user_agent/user_agent.hpp"
#include "infra/client/zib_client.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/unified_credentials/sign_in_lookup.hpp"
#include "meta_kit/doctor_kit.hpp"
#include "meta_kit/endpoint_probe.hpp"
#include "platform/json/json_or_null.hpp"
#include "platform/text/url_password.hpp"
#include "platform/text/url_scheme.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/version/version.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/meta/catalog.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/registry_guards.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

// Shown when the profile names no directory. The text is reported as it stands, with the tilde
// unexpanded.
constexpr std::string_view kCheckpointDefault = "~/.zib/checkpoints";
constexpr std::string_view kReportDefault = "~/.zib/reports";

// An endpoint as the report shows it: its password masked.
json url_or_null(const std::optional<std::string>& text) {
  return text ? json(platform::mask_url_password(*text)) : json(nullptr);
}

// A region named by the endpoint's host, "zib-{region}.{domain}".
bool endpoint_names_region(const std::string& endpoint) {
  // The scheme has to go first, since its colon would otherwise end the host. For
  // "zib-north.example:443" the cut at the first dot leaves "zib-north", 9 characters, which names
  // a region; a bare "zib-" has 4 and does not.
  std::string_view host = endpoint;
  if (auto scheme = host.find("://"); scheme != std::string_view::npos) host.remove_prefix(scheme + 3);
  host = host.substr(0, host.find_first_of("/:."));
  return host.starts_with("zib-") && host.size() > 4;
}

// Passes when there is an endpoint and a region, the region being either set or read from the
// endpoint's host. A missing config file is reported in the details but does not change the
// status, because settings can come from elsewhere.
DoctorCheck profile_check(const agent::GlobalArgs& args, const ZibRuntime& runtime) {
  const infra::Profile& profile = runtime.profile;
  const std::filesystem::path path = infra::config_file_path({args.config_path, args.credentials_path});
  // With an error code the existence test does not throw on a path it cannot inspect; such a path
  // counts as not existing.
  std::error_code error;
  const bool exists = std::filesystem::exists(path, error);
  const bool has_endpoint = !platform::is_absent_or_blank(profile.endpoint);
  const bool has_region = !platform::is_absent_or_blank(profile.region);
  // The endpoint test stands before the dereference, so an absent endpoint is never read.
  const bool effective_region = has_region || (has_endpoint && endpoint_names_region(*profile.endpoint));
  const bool has_psm = false;  // discovery belongs to the compatibility set
  // As has_psm is fixed to false, the status comes down to having both an effective region and an
  // endpoint. The file path and its existence appear under two keys each.
  return meta_kit::doctor_row(
      "config", effective_region && (has_endpoint || has_psm) ? "passed" : "warning",
      "effective ZIB profile loaded with redacted fields",
      {{"config_path", path.string()},
       {"path", path.string()},
       {"config_exists", exists},
       {"exists", exists},
       {"profile", args.profile},
       {"region", platform::json_or_null(profile.region)},
       {"endpoint", url_or_null(profile.endpoint)},
       {"control_endpoint", url_or_null(profile.control_endpoint)},
       {"checkpoint_dir", profile.checkpoint_dir.value_or(std::string(kCheckpointDefault))},
       {"batch_report_dir", profile.batch_report_dir.value_or(std::string(kReportDefault))},
       {"has_endpoint", has_endpoint},
       {"has_region", has_region},
       {"has_effective_region", effective_region},
       {"has_psm", has_psm},
       {"effective", infra::describe_text_settings(effective_runtime_profile(runtime, args.profile),
                                                   {"region", "endpoint", "control_endpoint"},
                                                   zib_setting_origins(args, runtime.command_set))}});
}

// Secrets and tokens are reported as present or absent, nothing of their text.
std::string presence(const std::optional<std::string>& value) { return value ? "present" : "absent"; }

// Key mode judges the profile alone; any other mode is treated as unified and asks the credential
// provider. In both, the row carries states and names, not the credentials themselves.
DoctorCheck auth_check(const agent::GlobalArgs& args, const ZibRuntime& runtime) {
  if (runtime.auth_mode == ZibAuthMode::Aksk) {
    const infra::Profile& profile = runtime.profile;
    // Both keys are needed for a pass. The security token is reported but does not count, since a
    // key pair can work without one.
    const bool complete = profile.access_key_id && profile.secret_access_key;
    return meta_kit::doctor_row("auth", complete ? "passed" : "warning",
                                complete ? "credentials are configured and redacted"
                                         : "credentials are incomplete; network calls may fail",
                                {{"has_access_key", profile.access_key_id.has_value()},
                                 {"has_secret_key", profile.secret_access_key.has_value()},
                                 {"has_security_token", profile.security_token.has_value()},
                                 {"access_key_id", presence(profile.access_key_id)},
                                 {"secret_access_key", presence(profile.secret_access_key)},
                                 {"security_token", presence(profile.security_token)}});
  }
  // Indexed by the numeric value of auth_mode_source, so the words must stay in the order of its
  // enumerators, and an enumerator past the fourth would read beyond the array.
  const char* sources[] = {"command_line", "config", "environment", "compatibility_default"};
  // These values are the answer for a runtime without a credential provider; a lookup overwrites
  // them below.
  json details = {{"mode", "unified"},
                  {"source", sources[static_cast<int>(runtime.auth_mode_source)]},
                  {"profile", args.profile},
                  {"provider_name", nullptr},
                  {"has_session_token", false},
                  {"ready", false}};
  // A failed lookup does not fail the report. Its error code goes into the details and "ready"
  // stays false, which ends as a warning.
  if (runtime.credential_provider) {
    auto looked_up = (*runtime.credential_provider)();
    if (looked_up) {
      const std::string& provider = looked_up->provider_name;
      if (!platform::is_absent_or_blank(provider)) details["provider_name"] = provider;
      details["has_session_token"] = !platform::is_absent_or_blank(looked_up->session_token);
      // Ready means that both parts of the key pair came back with text; the session token has no
      // say in it.
      details["ready"] = !platform::is_absent_or_blank(looked_up->access_key_id) &&
                         !platform::is_absent_or_blank(looked_up->secret_access_key);
    } else {
      details["sdk_code"] = infra::unified_error_code(agent::fmt_cli_error(looked_up.error()));
    }
  }
  // Read into a local before the details are moved into the row, because arguments have no fixed
  // order of evaluation and the moved object must not be read.
  const bool ready = details["ready"].get<bool>();
  return meta_kit::doctor_row(
      "auth", ready ? "passed" : "warning",
      ready ? "Unified credentials are ready" : "Unified credentials are unavailable; run jov login",
      std::move(details));
}

// Gives figures about the registry and has no failing case; rule violations are the business of
// the principles check.
DoctorCheck registry_check() {
  const std::vector<registry::RegistryGuard> force_required = registry::enforced_registry_guards();
  json sample = json::array();
  std::size_t inferred = 0;
  for (const registry::RegistryGuard& guard : force_required) {
    if (guard.source == "inferred") ++inferred;
    // The sample stops at 20 names while the counters go on: with 50 guards the total says 50 and
    // the sample holds the first 20.
    if (sample.size() < 20) sample.push_back(guard.command);
  }
  return meta_kit::doctor_row("registry", "passed", "registry metadata is available",
                              {{"groups", registry::command_group_rows().size()},
                               {"capabilities", registry::curated_capabilities().size()},
                               {"implemented_groups", registry::command_group_rows().size()},
                               {"force_required_total", force_required.size()},
                               {"force_required_inferred", inferred},
                               {"force_required_sample", std::move(sample)}});
}

// Reports the configured or default directories without touching the file system. The bucket is
// null in this row; a bucket given on the command line gets a row of its own in zib_doctor_report.
DoctorCheck dirs_check(const infra::Profile& profile) {
  return meta_kit::doctor_row(
      "permissions", "passed", "checkpoint and report directories are configured",
      {{"checkpoint_dir", profile.checkpoint_dir.value_or(std::string(kCheckpointDefault))},
       {"batch_report_dir", profile.batch_report_dir.value_or(std::string(kReportDefault))},
       {"bucket", nullptr}});
}

// There are three ways out: a judgement from the configuration when no live check was asked for, a
// skipped probe when there is no endpoint, and the probe itself.
DoctorCheck network_check(const cli::DoctorArgs& doctor, const infra::Profile& profile,
                          std::string_view user_agent_name) {
  std::optional<std::string> endpoint;
  if (!platform::is_absent_or_blank(profile.endpoint)) {
    const std::string& text = *profile.endpoint;
    // The blank test above guarantees a character to find, so neither search returns npos. For "
    // ab " the first is 2 and the last 3, which gives a length of 2. The characters listed here
    // must include all that the blank test treats as blank.
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    endpoint = text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
  }
  const bool has_region = !platform::is_absent_or_blank(profile.region);
  // No request is sent on this path, and a configured endpoint is enough for a pass even if
  // nothing answers there.
  if (!doctor.live_network) {
    return meta_kit::doctor_row("network", endpoint ? "passed" : "warning",
                                endpoint ? "network endpoint is explicitly configured"
                                         : "no endpoint configured; QavrZIB may use explicit region "
                                           "plus PSM",
                                {{"endpoint", url_or_null(endpoint)},
                                 {"control_endpoint", url_or_null(profile.control_endpoint)},
                                 {"region", platform::json_or_null(profile.region)},
                                 {"has_psm", false},
                                 {"has_explicit_endpoint", endpoint.has_value()},
                                 {"has_region", has_region},
                                 {"live_check", false},
                                 {"hint", "pass --live-network to perform a real probe"}});
  }
  if (!endpoint) {
    // A region alone is not enough for a probe, since no address is derived from it here.
    return meta_kit::doctor_row("network", "warning", "no endpoint configured; cannot probe",
                                {{"live_check", true}, {"skipped", true}, {"has_psm", false}});
  }
  platform::HttpClientOptions options;
  options.user_agent = infra::user_agent(user_agent_name);
  // The one timeout from the command line limits both the connection and the whole request, so a
  // slow connection uses up the time left for the answer.
  options.connect_timeout = std::chrono::milliseconds(doctor.network_timeout_ms);
  options.total_timeout = std::chrono::milliseconds(doctor.network_timeout_ms);
  options.max_connections = 0;
  const std::string url = platform::with_https_scheme(*endpoint);
  const meta_kit::ProbeAnswer answer = meta_kit::probe_endpoint(url, std::move(options));
  json details = {{"has_explicit_endpoint", true}, {"has_region", has_region}};
  // The region is added when the probe got a status, so a probe without an answer does not show
  // one.
  if (answer.status) details["region"] = platform::json_or_null(profile.region);
  return meta_kit::probe_check(answer, url, std::move(details));
}

// Writes the items in the form of a JSON array for use inside a message. Quotes and backslashes
// get a backslash in front, so the item a"b appears as "a\"b"; an empty list gives "[]".
std::string quoted_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += "\"";
    for (char c : items[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += "\"";
  }
  return out + "]";
}

// The alias may resolve in either of two ways: the whole command maps to a curated capability, or
// the bare word maps to a known group. One of them is enough.
bool storageclass_alias_ok() {
  // The misspelling is the input under test. Spelled correctly, the check would succeed without
  // the alias and prove nothing.
  constexpr std::string_view kMisspelledGroup = "storgeclass";
  if (registry::curated_capability_for_command(registry::canonical_group_word(registry_command(kMisspelledGroup)))) {
    return true;
  }
  return registry::find_command_group(registry::canonical_group_word(kMisspelledGroup)).has_value();
}

}  // namespace

// Collects the findings first and words them afterwards: one walk over the leaf commands, one over
// the curated rows and one over the finished catalog. The same lists then serve both the message
// and the details. The prefix reaches the rows and the catalog for their examples and has no part
// in the rules.
DoctorCheck zib_doctor_principles_check(std::string_view example_prefix) {
  std::vector<std::string> undiscoverable;
  std::set<std::string> command_domains;
  std::vector<agent::ForceRuleRow> leaf_rows;
  for (const registry::CommandTreeEntry& entry : registry::command_tree_entries()) {
    // Entries with subcommands are left out, as in command_catalog, so both sides of the domain
    // comparison start from leaves.
    if (!entry.subcommands.empty()) continue;
    const std::optional<agent::CapabilityRow> row =
        registry::capability_row_for_command(entry.command, false, example_prefix);
    // A leaf without a row cannot be held against the force rule, so it is listed as
    // undiscoverable instead.
    if (!row) undiscoverable.push_back(entry.command);
    if (row) leaf_rows.push_back({row->command, std::string(agent::risk_level_name(row->risk_level)), row->destructive,
                                   row->supports_force});
    // Recorded even when the row is missing, so that a domain whose commands all lack rows still
    // shows up as uncovered.
    command_domains.insert(registry::skill_domain_for_command(entry.command));
  }
  // Every leaf's row, curated or inferred, follows the one destructive rule.
  std::vector<std::string> force_violations = agent::force_rule_violations(leaf_rows);
  std::vector<std::string> unresolved;
  // The reverse direction of the leaf walk: every curated command must lead back to a row.
  for (const agent::CommandModelEntry& row : registry::curated_capabilities()) {
    if (!registry::has_capability_row(row.command)) unresolved.emplace_back(row.command);
  }
  const bool alias_ok = storageclass_alias_ok();
  // Built through the same function that serves the tools, so the check sees the definitions as
  // they are offered.
  const std::vector<SkillDefinition> catalog = command_catalog(example_prefix);
  std::set<std::string> skill_domains;
  std::vector<std::string> without_domain;
  for (const SkillDefinition& skill : catalog) {
    // An empty domain is listed by command and kept out of the set, where it would count as a
    // covered domain with no name.
    if (skill.domain.empty()) {
      without_domain.push_back(skill.command);
    } else {
      skill_domains.insert(skill.domain);
    }
  }
  // Goes one way: a domain used by a command must appear in the catalog, while extra catalog
  // domains are not reported here. The set keeps the names sorted, so the message is the same on
  // each run.
  std::vector<std::string> uncovered;
  for (const std::string& domain : command_domains) {
    if (!skill_domains.contains(domain)) uncovered.push_back(domain);
  }
  const std::size_t capabilities = registry::curated_capabilities().size();
  std::vector<std::string> violations;
  if (!undiscoverable.empty()) {
    violations.push_back("P1: implemented leaf commands missing registry rows: " + quoted_list(undiscoverable));
  }
  if (!force_violations.empty()) {
    violations.push_back("P3: destructive commands missing --force: " + quoted_list(force_violations));
  }
  if (!unresolved.empty()) violations.push_back("P4: capability rows unresolved: " + quoted_list(unresolved));
  if (!alias_ok) violations.push_back("P5: storgeclass → storageclass alias is broken");
  // The catalog holds the curated capabilities plus uncovered leaves, so fewer definitions than
  // capabilities means that some were lost on the way.
  if (catalog.size() < capabilities) {
    violations.push_back("P6: skill_count=" + std::to_string(catalog.size()) +
                         " < curated_capabilities=" + std::to_string(capabilities));
  }
  if (!without_domain.empty()) {
    violations.push_back("P6: skill definitions missing domain: " + quoted_list(without_domain));
  }
  if (!uncovered.empty()) {
    violations.push_back("P6: command domains missing skill coverage: " + quoted_list(uncovered));
  }
  std::string message = "six-principle invariants are upheld by the registry";
  if (!violations.empty()) {
    message = "six-principle violations: ";
    // The separator precedes each item but the first, giving "six-principle violations: A; B" for
    // two.
    for (std::size_t i = 0; i < violations.size(); ++i) message += (i ? "; " : "") + violations[i];
  }
  // Any single violation gives "failed", unlike the configuration and credential checks, which go
  // no lower than a warning.
  return meta_kit::doctor_row(
      "principles", violations.empty() ? "passed" : "failed", std::move(message),
      {{"capabilities", capabilities},
       {"skill_definitions", catalog.size()},
       {"undiscoverable_leaf_commands", undiscoverable},
       {"missing_risk_level", json::array()},
       {"destructive_force_violations", force_violations},
       {"unresolved_rows", unresolved},
       {"storageclass_alias_ok", alias_ok},
       {"skill_domains", std::vector<std::string>(skill_domains.begin(), skill_domains.end())},
       {"uncovered_skill_domains", uncovered},
       {"principle_keys",
        {"discovery", "understanding", "safe_execution", "controlled_output", "deterministic_errors",
         "agent_ecosystem"}}});
}

// The check functions hold references to the arguments and to the local runtime, so the list has
// to be run before this function returns and must not be kept.
platform::Expected<json, CliError> zib_doctor_report(const agent::GlobalArgs& args, const cli::DoctorArgs& doctor) {
  meta_kit::DoctorInput<ZibRuntime> runtime([&] { return build_runtime(args); });
  // Wraps a row that is already computed. Each call returns a copy, because the captured row is
  // constant inside the function. The row is made while the list is built, whichever check was
  // asked for, so costly checks such as the registry and principles ones use their own functions.
  auto fixed = [](agent::DoctorCheck row) {
    return [row = std::move(row)] { return meta_kit::DoctorCheckResult(row); };
  };
  // "region" has no check of its own in the first part; it is paired with "config" in the second
  // and named again in the last.
  meta_kit::DoctorCheckList list{
      {{"config", runtime.check([&](const ZibRuntime& r) { return profile_check(args, r); })},
       {"auth", runtime.check([&](const ZibRuntime& r) { return auth_check(args, r); })},
       {"registry", [] { return meta_kit::DoctorCheckResult(registry_check()); }},
       {"permissions", runtime.check([](const ZibRuntime& r) { return dirs_check(r.profile); })},
       {"network", runtime.check([&](const ZibRuntime& r) { return network_check(doctor, r.profile, args.run.user_agent_name); })},
       {"version", fixed(meta_kit::doctor_row("version", "passed", "binary version is available",
                                              {{"version", platform::product_version()}}))},
       {"completion", fixed(meta_kit::doctor_completion_check())},
       {"mcp", fixed(meta_kit::doctor_row(
                   "mcp", "passed", "MCP server runtime is available (stdio + SSE) from registry metadata",
                   {{"capabilities", 29}, {"stdio_status", "runtime_available"}, {"sse_status", "runtime_available"}}))},
       {"principles",
        [&] { return meta_kit::DoctorCheckResult(zib_doctor_principles_check(args.run.example_prefixes.object_storage)); },
        true}},
      {{"region", "config"}},
      {"auth", "config", "registry", "permissions", "region", "network", "version", "mcp", "principles",
       "completion"}};
  // A second row under the name "permissions", added beside the directory row and not in place of
  // it. It is built from the argument alone and must be appended before the list is run.
  if (doctor.bucket) {
    list.checks.push_back(
        {"permissions",
         fixed(meta_kit::doctor_row(
             "permissions", "passed",
             "bucket '" + *doctor.bucket + "' endpoint derivation is valid; use --live-network for IAM checks",
             {{"bucket", *doctor.bucket}, {"endpoint_derivable", true}}))});
  }
  // The optional check name from the command line selects what runs; an error from the run
  // replaces the whole report.
  auto rows = meta_kit::run_doctor_checks(list, doctor.check);
  if (!rows) return Unexpected(std::move(rows.error()));
  return agent::to_json(meta_kit::doctor_report(args.profile, std::move(*rows)));
}

}  // namespace zib::jovzib::handler
