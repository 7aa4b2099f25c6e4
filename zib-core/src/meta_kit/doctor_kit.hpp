#pragma once

// The doctor command's engine, one for every command set: a set hands in
// its checks in run order, the --check words it accepts and its aliases;
// the engine picks the checks to run, turns a check's error into a failed
// row, and counts the rows into the report's summary.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/doctor.hpp"
#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::meta_kit {

using DoctorCheckResult = platform::Expected<agent::DoctorCheck, agent::CliError>;

struct DoctorCheckEntry {
  std::string name;
  // An error becomes a failed row {"recoverable": true} under this name.
  std::function<DoctorCheckResult()> run;
  // Run only when --check names it, never in the full report.
  bool on_request_only = false;
};

struct DoctorCheckList {
  std::vector<DoctorCheckEntry> checks;  // in run order; a name may repeat
  // {--check word, check name}: another word that selects a check.
  std::vector<std::pair<std::string, std::string>> aliases;
  // The words listed, in this order, when --check names none of them.
  std::vector<std::string> accepted;
};

// A value several checks need (the profile, the run context), built once
// at the first check that asks; when building fails, each of those checks
// fails with the error. Checks refer to it, so it outlives the check list.
template <typename T>
class DoctorInput {
 public:
  using Built = platform::Expected<T, agent::CliError>;

  explicit DoctorInput(std::function<Built()> build) : build_(std::move(build)) {}
  DoctorInput(const DoctorInput&) = delete;
  DoctorInput& operator=(const DoctorInput&) = delete;

  // A check that runs `check` on the built value.
  template <typename Run>
  std::function<DoctorCheckResult()> check(Run run) {
    return [this, run = std::move(run)]() -> DoctorCheckResult {
      const Built& built = value();
      if (!built) return platform::Unexpected(built.error());
      return run(*built);
    };
  }

 private:
  const Built& value() {
    if (!built_) built_.emplace(build_());
    return *built_;
  }

  std::function<Built()> build_;
  std::optional<Built> built_;
};

// The rows of the selected checks in run order, the password of any URL in
// their messages masked, or the validation error
// "unknown doctor check '<check>': expected a, b, or c" when none is.
platform::Expected<std::vector<agent::DoctorCheck>, agent::CliError> run_doctor_checks(
    const DoctorCheckList& list, const std::optional<std::string>& check);

// The report of `rows` with its summary counts.
agent::DoctorReport doctor_report(std::string profile, std::vector<agent::DoctorCheck> rows);

// A row without a fix command.
agent::DoctorCheck doctor_row(std::string name, std::string status, std::string message,
                              nlohmann::json details);

// "completion": the shells the completion scripts are generated for.
agent::DoctorCheck doctor_completion_check();

// "mcp": the MCP runtime over stdio and SSE, serving `capabilities` tools.
agent::DoctorCheck doctor_mcp_runtime_check(std::size_t capabilities);

}  // namespace zib::meta_kit
