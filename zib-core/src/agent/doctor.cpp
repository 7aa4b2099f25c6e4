#include "agent/doctor.hpp"

#include "agent/json_fields.hpp"

namespace zib::agent {

DoctorCheck doctor_check_recoverable(std::string name, std::string message) {
  return DoctorCheck{std::move(name), "failed", std::move(message), std::nullopt,
                     nlohmann::json{{"recoverable", true}}};
}

DoctorCheck doctor_check_from_error(std::string name, CliError error) {
  return doctor_check_recoverable(std::move(name), fmt_cli_error(error));
}

nlohmann::json to_json(const DoctorCheck& check) {
  nlohmann::json out = nlohmann::json::object();
  out["name"] = check.name;
  out["status"] = check.status;
  out["message"] = check.message;
  detail::set_if_present(out, "fix_command", check.fix_command);
  out["details"] = check.details;
  return out;
}

nlohmann::json to_json(const DoctorSummary& summary) {
  return {{"total", summary.total},
          {"passed", summary.passed},
          {"warnings", summary.warnings},
          {"failed", summary.failed}};
}

nlohmann::json to_json(const DoctorReport& report) {
  return {{"profile", report.profile},
          {"checks", detail::array_of(report.checks, [](const DoctorCheck& c) { return to_json(c); })},
          {"summary", to_json(report.summary)}};
}

}  // namespace zib::agent
