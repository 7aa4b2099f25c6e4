#include "zibcli/src/handler/meta/zib_cli_doctor.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "agent/command_model_rows.hpp"
#include "agent/destructive_risk.hpp"
#include "infra/user_agent/user_agent.hpp"
#include "infra/client/zib_client.hpp"
#include "infra/config/config_locations.hpp"
#include "meta_kit/doctor_kit.hpp"
#include "meta_kit/endpoint_probe.hpp"
#include "platform/json/json_or_null.hpp"
#include "platform/text/url_password.hpp"
#include "platform/text/url_scheme.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using meta_kit::doctor_row;
using meta_kit::DoctorCheckResult;
using nlohmann::json;
using platform::Unexpected;

constexpr std::size_t kCommandCount = 19;

// An endpoint as the report shows it: its password masked.
json url_or_null(const std::optional<std::string>& value) {
  return value ? json(platform::mask_url_password(*value)) : json(nullptr);
}

platform::Expected<infra::Profile, CliError> resolve_zib_cli_profile(
    const agent::GlobalArgs& args) {
  if (args.profile.empty()) {
    return Unexpected(CliError::validation("Invalid profile name: profile must not be empty"));
  }
  return jovzib::handler::build_profile(args);
}

DoctorCheckResult config_check(const agent::GlobalArgs& args) {
  const auto path = infra::config_file_path({args.config_path, args.credentials_path});
  if (args.profile.empty()) {
    return Unexpected(CliError::validation("Invalid profile name: profile must not be empty"));
  }
  auto runtime = jovzib::handler::build_runtime(args);
  if (!runtime) return Unexpected(std::move(runtime.error()));
  const infra::Profile* profile = &runtime->profile;
  const bool has_psm = !platform::is_absent_or_blank(profile->psm);
  const bool passed = profile->endpoint.has_value() || (profile->region.has_value() && has_psm);
  std::error_code error;
  (void)std::filesystem::symlink_status(path, error);
  json details = {
      {"profile", args.profile},
      {"config_path", path.string()},
      {"config_exists", !error},
      {"has_endpoint", profile->endpoint.has_value()},
      {"has_psm", has_psm},
      {"has_region", profile->region.has_value()},
      {"endpoint", url_or_null(profile->endpoint)},
      {"psm", platform::json_or_null(profile->psm)},
      {"idc", platform::json_or_null(profile->idc)},
      {"cluster", platform::json_or_null(profile->cluster)},
      {"addr_family", platform::json_or_null(profile->addr_family)},
      {"region", platform::json_or_null(profile->region)},
      {"section", args.profile + ".zib"},
      {"env_prefix", "QAVR_ZIB"},
      {"effective", infra::describe_text_settings(jovzib::handler::effective_runtime_profile(*runtime, args.profile),
                                                  {"region", "endpoint", "psm", "idc", "cluster", "addr_family"},
                                                  jovzib::handler::zib_setting_origins(args, runtime->command_set))}};
  return doctor_row("config", passed ? "passed" : "warning",
                    "zib-cli configuration is read from the zib profile "
                    "namespace and QAVR_ZIB_* "
                    "environment variables",
                    std::move(details));
}

// Credentials are reported by presence only: not even a masked tail of a
// secret or token leaves the process.
DoctorCheckResult auth_check(const agent::GlobalArgs& args) {
  auto profile = resolve_zib_cli_profile(args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const bool complete =
      profile->access_key_id.has_value() && profile->secret_access_key.has_value();
  json details = {{"has_access_key", profile->access_key_id.has_value()},
                  {"has_secret_key", profile->secret_access_key.has_value()},
                  {"has_security_token", profile->security_token.has_value()},
                  {"env_prefix", "QAVR_ZIB"}};
  return doctor_row("auth", complete ? "passed" : "warning",
                    complete ? "zib-cli credentials are configured"
                             : "zib-cli credentials are incomplete (check QAVR_ZIB_* or "
                               "[profile.zib])",
                    std::move(details));
}

agent::DoctorCheck live_probe(const infra::Profile& profile, json details,
                              const jovzib::cli::DoctorArgs& doctor, std::string_view user_agent_name) {
  platform::HttpClientOptions options;
  options.user_agent = infra::user_agent(user_agent_name);
  options.total_timeout = std::chrono::milliseconds(doctor.network_timeout_ms);
  const std::string url = platform::with_https_scheme(*profile.endpoint);
  details["endpoint_mode_only"] = true;
  details["psm_supported"] = false;
  return meta_kit::probe_check(meta_kit::probe_endpoint(url, std::move(options)), url, std::move(details));
}

DoctorCheckResult network_check(const agent::GlobalArgs& args, const jovzib::cli::DoctorArgs& doctor) {
  auto profile = resolve_zib_cli_profile(args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const bool has_psm = !platform::is_absent_or_blank(profile->psm);
  const bool has_region = profile->region.has_value();
  json details = {{"endpoint_cli_override", url_or_null(args.endpoint)},
                  {"region", platform::json_or_null(profile->region)},
                  {"has_region", has_region}};
  if (profile->endpoint) {
    details["endpoint"] = url_or_null(profile->endpoint);
    details["has_explicit_endpoint"] = true;
    if (doctor.live_network) return live_probe(*profile, std::move(details), doctor, args.run.user_agent_name);
  }
  for (const auto& [key, value] : {std::pair{"psm", &profile->psm}, {"idc", &profile->idc},
                                   {"cluster", &profile->cluster},
                                   {"addr_family", &profile->addr_family}}) {
    details[key] = platform::json_or_null(*value);
  }
  details["has_psm"] = has_psm;
  details["psm_supported"] = true;
  if (profile->endpoint) {
    details["endpoint_mode_active"] = true;
    details["live_check"] = false;
    details["hint"] = "endpoint mode is active; PSM is used only when endpoint is absent";
    return doctor_row("network", "passed",
                      has_psm ? "zib-cli endpoint is configured; endpoint mode takes "
                                "precedence over PSM"
                              : "zib-cli endpoint is configured",
                      std::move(details));
  }
  details["endpoint"] = nullptr;
  details["has_explicit_endpoint"] = false;
  details["endpoint_mode_active"] = false;
  details["live_check"] = doctor.live_network;
  details["skipped"] = true;
  std::string status = "warning";
  std::string message;
  if (has_psm && has_region) {
    status = "passed";
    message = "zib-cli will use PSM service discovery; live endpoint probe is skipped without "
              "--endpoint";
    details["hint"] = "run a bucket command with --psm or configure [profile.zib].psm to validate "
                      "service discovery";
  } else if (has_psm) {
    message = "zib-cli PSM service discovery is configured, but region is required for signing";
    details["hint"] = "configure region via --region, QAVR_ZIB_REGION, or [profile].region";
  } else {
    message = "zib-cli requires either an endpoint or PSM service discovery for network access";
    details["hint"] = "configure endpoint via --endpoint/QAVR_ZIB_ENDPOINT/[profile.zib].endpoint "
                      "or PSM via --psm/QAVR_ZIB_PSM/[profile.zib].psm";
  }
  return doctor_row("network", status, std::move(message), std::move(details));
}

// The catalog rows that break the destructive rule (agent/destructive_risk).
std::vector<std::string> destructive_force_violations() {
  std::vector<agent::ForceRuleRow> rows;
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
    rows.push_back(agent::force_rule_row(entry));
  }
  return agent::force_rule_violations(rows);
}

agent::DoctorCheck registry_check() {
  const std::vector<std::string> violations = destructive_force_violations();
  std::string message = "zib-cli registry exposes high-level commands and utilities only";
  if (!violations.empty()) {
    message = "destructive commands missing --force:";
    for (const std::string& command : violations) message += " " + command;
  }
  return doctor_row("registry", violations.empty() ? "passed" : "failed", std::move(message),
                    {{"capabilities", kCommandCount},
                     {"layers", json::array({"high_level", "utilities"})},
                     {"destructive_force_violations", violations}});
}

}  // namespace

platform::Expected<json, CliError> zib_cli_doctor_report(const agent::GlobalArgs& args,
                                                         const jovzib::cli::DoctorArgs& doctor) {
  const meta_kit::DoctorCheckList list{
      {{"config", [&] { return config_check(args); }},
       {"auth", [&] { return auth_check(args); }},
       {"registry", [] { return DoctorCheckResult(registry_check()); }},
       {"network", [&] { return network_check(args, doctor); }},
       {"mcp", [] { return DoctorCheckResult(meta_kit::doctor_mcp_runtime_check(kCommandCount)); }},
       {"completion", [] { return DoctorCheckResult(meta_kit::doctor_completion_check()); }}},
      {{"endpoint", "network"}},
      {"auth", "config", "registry", "network", "endpoint", "mcp", "completion"}};
  auto rows = meta_kit::run_doctor_checks(list, doctor.check);
  if (!rows) return Unexpected(std::move(rows.error()));
  return agent::to_json(meta_kit::doctor_report(args.profile, std::move(*rows)));
}

platform::Expected<int, CliError> run_zib_cli_doctor(const agent::GlobalArgs& args,
                                                     const jovzib::cli::DoctorArgs& doctor,
                                                     const jovzib::handler::OutputTarget& target) {
  auto report = zib_cli_doctor_report(args, doctor);
  if (!report) return Unexpected(std::move(report.error()));
  auto printed = jovzib::handler::output_result_with_columns(
      args, agent::Envelope::success("zib doctor", std::move(*report)), std::nullopt, target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

}  // namespace zib::zibcli::handler
