/*
 * Runs the selected checks in list order, turns each outcome into a row and sums rows up into a
 * report. run_doctor_checks yields rows in the form doctor_report takes, and a failing check
 * becomes a row instead of ending the run. doctor_row builds single rows, among them the two fixed
 * ones at the end, which test nothing and report "passed".
 */
#include "meta_kit/doctor_kit.hpp"

#include <algorithm>

#include "platform/text/url_password.hpp"

namespace zib::meta_kit {
namespace {

// Three words give "a, b, or c", two give "a, or b", and a single word stands alone.
std::string accepted_words(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ", ";
    if (i > 0 && i + 1 == words.size()) out += "or ";
    out += words[i];
  }
  return out;
}

// Whether `entry` runs for --check `check` (absent: every check not run on
// request only).
bool doctor_check_selected(const DoctorCheckList& list, const std::optional<std::string>& check,
                           const DoctorCheckEntry& entry) {
  // on_request_only counts just here; a check that is named runs whatever its flag says.
  if (!check) return !entry.on_request_only;
  if (*check == entry.name) return true;
  // An alias word may be paired with several check names, so one --check word can select more than
  // one entry.
  return std::any_of(list.aliases.begin(), list.aliases.end(),
                     [&](const auto& alias) { return alias.first == *check && alias.second == entry.name; });
}

}  // namespace

platform::Expected<std::vector<agent::DoctorCheck>, agent::CliError> run_doctor_checks(
    const DoctorCheckList& list, const std::optional<std::string>& check) {
  std::vector<agent::DoctorCheck> rows;
  for (const DoctorCheckEntry& entry : list.checks) {
    if (!doctor_check_selected(list, check, entry)) continue;
    DoctorCheckResult row = entry.run();
    rows.push_back(row ? std::move(*row)
                       : agent::doctor_check_from_error(entry.name, std::move(row.error())));
    // A check's message may quote a URL from the settings or an error.
    rows.back().message = platform::mask_url_passwords(rows.back().message);
  }
  // Each selected entry adds a row, even when it fails, so no rows means that no entry was
  // selected.
  if (rows.empty()) {
    return platform::Unexpected(agent::CliError::validation("unknown doctor check '" + check.value_or("") +
                                                            "': expected " + accepted_words(list.accepted)));
  }
  return rows;
}

agent::DoctorReport doctor_report(std::string profile, std::vector<agent::DoctorCheck> rows) {
  agent::DoctorReport report;
  report.profile = std::move(profile);
  // The count is taken while `rows` still holds its elements; they are moved into the report at
  // the end.
  report.summary.total = rows.size();
  for (const agent::DoctorCheck& row : rows) {
    // Each comparison adds 0 or 1. A status other than these three is counted in the total alone,
    // so the three counts need not add up to it.
    report.summary.passed += row.status == "passed";
    report.summary.warnings += row.status == "warning";
    report.summary.failed += row.status == "failed";
  }
  report.checks = std::move(rows);
  return report;
}

agent::DoctorCheck doctor_row(std::string name, std::string status, std::string message,
                              nlohmann::json details) {
  return agent::DoctorCheck{std::move(name), std::move(status), std::move(message), std::nullopt,
                            std::move(details)};
}

agent::DoctorCheck doctor_completion_check() {
  return doctor_row("completion", "passed", "completion generation is registry-backed",
                    {{"shells", {"bash", "zsh", "fish", "powershell"}}});
}

agent::DoctorCheck doctor_mcp_runtime_check(std::size_t capabilities) {
  return doctor_row("mcp", "passed", "MCP runtime is available for stdio and SSE transports",
                    {{"capabilities", capabilities},
                     {"runtime", "available"},
                     {"stdio_status", "available"},
                     {"sse_status", "available"},
                     {"default_bind", "127.0.0.1"}});
}

}  // namespace zib::meta_kit
