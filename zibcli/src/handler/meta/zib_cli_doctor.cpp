#include "zibcli/src/handler/meta/zib_cli_doctor.hpp"

#include "agent/destructive_risk.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "infra/client/user_agent.hpp"
#include "infra/client/zib_client.hpp"
#include "infra/config/config_locations.hpp"
#include "platform/http/http_client.hpp"
#include "zib/src/handler/common/runtime.hpp"
#include "zib/src/handler/config/effective_profile.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;
using CheckResult = platform::Expected<json, CliError>;

constexpr std::size_t kCommandCount = 19;

json check_record(std::string_view name, std::string_view status, std::string message,
                  json details) {
  return {{"name", name}, {"status", status}, {"message", std::move(message)},
          {"details", std::move(details)}};
}

json failed_record(std::string_view name, const CliError& error) {
  return check_record(name, "failed", agent::fmt_cli_error(error), {{"recoverable", true}});
}

json text_or_null(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

bool has_non_blank_value(const std::optional<std::string>& value) {
  if (!value) return false;
  return value->find_first_not_of(" \t\n\r\f\v") != std::string::npos;
}

platform::Expected<infra::Profile, CliError> resolve_zib_cli_profile(
    const agent::GlobalArgs& args) {
  if (args.profile.empty()) {
    return Unexpected(CliError::validation("Invalid profile name: profile must not be empty"));
  }
  return jovzib::handler::build_profile(args);
}

CheckResult config_check(const agent::GlobalArgs& args) {
  const auto path = infra::config_file_path({args.config_path, args.credentials_path});
  if (args.profile.empty()) {
    return Unexpected(CliError::validation("Invalid profile name: profile must not be empty"));
  }
  auto runtime = jovzib::handler::build_runtime(args);
  if (!runtime) return Unexpected(std::move(runtime.error()));
  const infra::Profile* profile = &runtime->profile;
  const bool has_psm = has_non_blank_value(profile->psm);
  const bool passed = profile->endpoint.has_value() || (profile->region.has_value() && has_psm);
  std::error_code error;
  (void)std::filesystem::symlink_status(path, error);
  json details = {{"profile", args.profile},
                  {"config_path", path.string()},
                  {"config_exists", !error},
                  {"has_endpoint", profile->endpoint.has_value()},
                  {"has_psm", has_psm},
                  {"has_region", profile->region.has_value()},
                  {"endpoint", text_or_null(profile->endpoint)},
                  {"psm", text_or_null(profile->psm)},
                  {"idc", text_or_null(profile->idc)},
                  {"cluster", text_or_null(profile->cluster)},
                  {"addr_family", text_or_null(profile->addr_family)},
                  {"region", text_or_null(profile->region)},
                  {"section", args.profile + ".zib"},
                  {"env_prefix", "QAVR_ZIB"},
                  {"effective", infra::describe_text_settings(
                                    jovzib::handler::effective_runtime_profile(*runtime, args.profile),
                                    {"region", "endpoint", "psm", "idc", "cluster", "addr_family"},
                                    jovzib::handler::zib_setting_origins(args, runtime->surface))}};
  return check_record("config", passed ? "passed" : "warning",
                      "zib-cli configuration is read from the zib profile namespace and QAVR_ZIB_* "
                      "environment variables",
                      std::move(details));
}

// Credentials are reported by presence only: not even a masked tail of a
// secret or token leaves the process.
CheckResult auth_check(const agent::GlobalArgs& args) {
  auto profile = resolve_zib_cli_profile(args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const bool complete =
      profile->access_key_id.has_value() && profile->secret_access_key.has_value();
  json details = {{"has_access_key", profile->access_key_id.has_value()},
                  {"has_secret_key", profile->secret_access_key.has_value()},
                  {"has_security_token", profile->security_token.has_value()},
                  {"env_prefix", "QAVR_ZIB"}};
  return check_record("auth", complete ? "passed" : "warning",
                      complete ? "zib-cli credentials are configured"
                               : "zib-cli credentials are incomplete (check QAVR_ZIB_* or "
                                 "[profile.zib])",
                      std::move(details));
}

std::string probe_url(const std::string& endpoint) {
  if (endpoint.starts_with("http://") || endpoint.starts_with("https://")) return endpoint;
  return "https://" + endpoint;
}

json live_probe(const infra::Profile& profile, json details,
                const jovzib::cli::DoctorArgs& doctor, std::string_view user_agent_name) {
  const std::string url = probe_url(*profile.endpoint);
  platform::HttpClientOptions options;
  options.user_agent = infra::user_agent(user_agent_name);
  options.total_timeout = std::chrono::milliseconds(doctor.network_timeout_ms);
  const platform::HttpClient client(options);
  platform::HttpRequest request;
  request.method = "HEAD";
  request.url = url;
  const auto start = std::chrono::steady_clock::now();
  auto answer = client.send(request);
  const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  details["url"] = url;
  details["latency_ms"] = latency;
  details["endpoint_mode_only"] = true;
  details["psm_supported"] = false;
  details["live_check"] = true;
  if (answer || answer.error().kind == platform::HttpErrorKind::Status) {
    const int status = answer ? answer->status : answer.error().status.value_or(0);
    details["http_status"] = status;
    return check_record("network", status >= 500 && status <= 599 ? "warning" : "passed",
                        "reached " + url + " in " + std::to_string(latency) + "ms (HTTP " +
                            std::to_string(status) + ")",
                        std::move(details));
  }
  const auto& failure = answer.error();
  details["error"] = failure.message;
  details["is_timeout"] = failure.kind == platform::HttpErrorKind::Timeout;
  details["is_connect"] = failure.kind == platform::HttpErrorKind::Connect;
  return check_record("network", "failed",
                      "probe failed after " + std::to_string(latency) + "ms: " + failure.message,
                      std::move(details));
}

CheckResult network_check(const agent::GlobalArgs& args, const jovzib::cli::DoctorArgs& doctor) {
  auto profile = resolve_zib_cli_profile(args);
  if (!profile) return Unexpected(std::move(profile.error()));
  const bool has_psm = has_non_blank_value(profile->psm);
  const bool has_region = profile->region.has_value();
  json details = {{"endpoint_cli_override", text_or_null(args.endpoint)},
                  {"region", text_or_null(profile->region)},
                  {"has_region", has_region}};
  if (profile->endpoint) {
    details["endpoint"] = *profile->endpoint;
    details["has_explicit_endpoint"] = true;
    if (doctor.live_network) return live_probe(*profile, std::move(details), doctor, args.run.user_agent_name);
  }
  for (const auto& [key, value] : {std::pair{"psm", &profile->psm}, {"idc", &profile->idc},
                                   {"cluster", &profile->cluster},
                                   {"addr_family", &profile->addr_family}}) {
    details[key] = text_or_null(*value);
  }
  details["has_psm"] = has_psm;
  details["psm_supported"] = true;
  if (profile->endpoint) {
    details["endpoint_mode_active"] = true;
    details["live_check"] = false;
    details["hint"] = "endpoint mode is active; PSM is used only when endpoint is absent";
    return check_record("network", "passed",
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
  return check_record("network", status, std::move(message), std::move(details));
}

// The catalog rows that break the destructive rule (agent/destructive_risk).
std::vector<std::string> destructive_force_violations() {
  std::vector<agent::ForceRuleRow> rows;
  for (const ZibCliCatalogEntry& entry : zib_cli_catalog()) {
    rows.push_back({std::string(entry.command), std::string(entry.risk_level), zib_cli_entry_destructive(entry),
                    entry.supports_force});
  }
  return agent::force_rule_violations(rows);
}

json static_check(std::string_view name) {
  if (name == "registry") {
    const std::vector<std::string> violations = destructive_force_violations();
    std::string message = "zib-cli registry exposes high-level commands and utilities only";
    if (!violations.empty()) {
      message = "destructive commands missing --force:";
      for (const std::string& command : violations) message += " " + command;
    }
    return check_record(name, violations.empty() ? "passed" : "failed", std::move(message),
                        {{"capabilities", kCommandCount},
                         {"layers", json::array({"high_level", "utilities"})},
                         {"destructive_force_violations", violations}});
  }
  if (name == "mcp") {
    return check_record(name, "passed", "MCP runtime is available for stdio and SSE transports",
                        {{"capabilities", kCommandCount},
                         {"runtime", "available"},
                         {"stdio_status", "available"},
                         {"sse_status", "available"},
                         {"default_bind", "127.0.0.1"}});
  }
  return check_record(name, "passed", "completion generation is registry-backed",
                      {{"shells", json::array({"bash", "zsh", "fish", "powershell"})}});
}

}  // namespace

bool doctor_check_selected(const std::optional<std::string>& filter, std::string_view name) {
  return !filter || *filter == name || (*filter == "endpoint" && name == "network");
}

platform::Expected<json, CliError> zib_cli_doctor_report(const agent::GlobalArgs& args,
                                                         const jovzib::cli::DoctorArgs& doctor) {
  json checks = json::array();
  auto add = [&](std::string_view name, const auto& check) {
    if (!doctor_check_selected(doctor.check, name)) return;
    CheckResult record = check();
    checks.push_back(record ? std::move(*record) : failed_record(name, record.error()));
  };
  add("config", [&] { return config_check(args); });
  add("auth", [&] { return auth_check(args); });
  add("registry", [] { return CheckResult(static_check("registry")); });
  add("network", [&] { return network_check(args, doctor); });
  add("mcp", [] { return CheckResult(static_check("mcp")); });
  add("completion", [] { return CheckResult(static_check("completion")); });
  if (checks.empty()) {
    return Unexpected(CliError::validation(
        "unknown doctor check '" + doctor.check.value_or("") +
        "': expected auth, config, registry, network, endpoint, mcp, or completion"));
  }
  std::size_t passed = 0, warnings = 0, failed = 0;
  for (const auto& check : checks) {
    const auto& status = check["status"];
    passed += status == "passed";
    warnings += status == "warning";
    failed += status == "failed";
  }
  const std::size_t total = checks.size();
  return json{{"profile", args.profile},
              {"checks", std::move(checks)},
              {"summary",
               {{"total", total}, {"passed", passed}, {"warnings", warnings}, {"failed", failed}}}};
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
