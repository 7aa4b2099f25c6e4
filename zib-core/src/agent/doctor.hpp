#pragma once

// The records of the doctor command: one check, the summary and the report.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"

namespace zib::agent {

// One check of the object-storage and compatibility sets.
struct DoctorCheck {
  std::string name;
  std::string status;  // "passed", "warning" or "failed"
  std::string message;
  nlohmann::json details;
};

// One check of the drive set; fix_command is left out when absent.
struct KelmorDoctorCheck {
  std::string name;
  std::string status;  // "passed", "warning" or "failed"
  std::string message;
  std::optional<std::string> fix_command;
  nlohmann::json details;
};

struct DoctorSummary {
  std::uint64_t total = 0;
  std::uint64_t passed = 0;
  std::uint64_t warnings = 0;
  std::uint64_t failed = 0;
};

template <typename Check>
struct DoctorReportOf {
  std::string profile;
  std::vector<Check> checks;
  DoctorSummary summary;
};

using DoctorReport = DoctorReportOf<DoctorCheck>;
using KelmorDoctorReport = DoctorReportOf<KelmorDoctorCheck>;

// A failed check whose details say {"recoverable": true}.
KelmorDoctorCheck doctor_check_recoverable(std::string name, std::string message);
// The same, with the error's display text as the message.
KelmorDoctorCheck doctor_check_from_error(std::string name, CliError error);

nlohmann::json to_json(const DoctorCheck& check);
nlohmann::json to_json(const KelmorDoctorCheck& check);
nlohmann::json to_json(const DoctorSummary& summary);
nlohmann::json to_json(const DoctorReport& report);
nlohmann::json to_json(const KelmorDoctorReport& report);

}  // namespace zib::agent
