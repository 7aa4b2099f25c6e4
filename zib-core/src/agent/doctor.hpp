#pragma once

// The records of the doctor command: one check, the summary and the report.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"

namespace zib::agent {

// One check: its name, "passed", "warning" or "failed", what it found, the
// command that would fix it (left out when absent) and its details.
struct DoctorCheck {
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

struct DoctorReport {
  std::string profile;
  std::vector<DoctorCheck> checks;
  DoctorSummary summary;
};

// A failed check whose details say {"recoverable": true}.
DoctorCheck doctor_check_recoverable(std::string name, std::string message);
// The same, with the error's display text as the message.
DoctorCheck doctor_check_from_error(std::string name, CliError error);

nlohmann::json to_json(const DoctorCheck& check);
nlohmann::json to_json(const DoctorSummary& summary);
nlohmann::json to_json(const DoctorReport& report);

}  // namespace zib::agent
