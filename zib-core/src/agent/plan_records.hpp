#pragma once

// The records of the object-storage high-level commands: the plan a command
// prints instead of running, the rows of a listing and the counts of batch
// work.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/dryrun.hpp"

namespace zib::agent {

inline constexpr std::string_view kPlannedNotExecuted = "planned_not_executed";
inline constexpr std::string_view kStableTaskFingerprint = "stable_task_fingerprint";
inline constexpr std::string_view kAtomicCheckpointLock = "atomic_checkpoint_lock";
inline constexpr std::string_view kReportFormatCsv = "csv";

struct BatchPlan {
  bool enabled = false;
  std::string source;
  bool records_success_failure = false;
};

// The per-item listing echo or the progress display.
struct ProgressPlan {
  bool enabled = false;
  std::string render_to;
  std::optional<std::string> disabled_reason;  // null when absent
};

// "identity" and "lock" are the same in every plan and are written by
// to_json.
struct CheckpointPlan {
  bool enabled = false;
  std::string directory;
};

// "format" is "csv" in every plan and is written by to_json.
struct ReportPlan {
  std::string path;
};

struct PlanSummary {
  std::uint64_t planned = 0;
  std::uint64_t to_read = 0;
  std::uint64_t to_write = 0;
  std::uint64_t to_delete = 0;
  bool unknown_until_discovery = false;
};

struct PlanPhase {
  std::string phase;
  std::string api;
  bool mutates = false;
  bool requires_force = false;
};

struct PlanSample {
  std::string operation;
  std::string source;
  std::optional<std::string> destination;  // left out when absent
};

// "dry_run" (true) and "execution_status" ("planned_not_executed") are the
// same in every plan and are written by to_json.
struct HighLevelPlan {
  std::string command;
  std::string target;
  std::optional<std::string> source;
  std::optional<std::string> destination;
  BatchPlan batch;
  ProgressPlan list_echo;
  ProgressPlan progress;
  CheckpointPlan checkpoint;
  ReportPlan report;
  PlanSummary summary;
  std::optional<Impact> impact;
  std::map<std::string, std::string> filters;
  std::vector<PlanPhase> request_plan;
  std::vector<PlanSample> samples;
  std::vector<std::string> consistency_guards;
  std::vector<std::string> low_level_apis;
  std::vector<std::string> plan;
  std::vector<std::string> warnings;
  std::optional<std::string> confirm_command;
};

// How the batch step of a plan reads: from a named input, or one resource.
struct ExecuteStep {
  std::optional<std::string> batch_input;  // nullopt: single-resource operation
};

// The steps of a plan's "plan" list in their fixed order: DISCOVER, BUILD,
// EXECUTE, RESUME (when `resumable`) and EMIT.
std::vector<std::string> plan_steps(std::string_view target, const ExecuteStep& execute,
                                    bool resumable);

struct ListingRow {
  std::string key;
  std::uint64_t size = 0;
  std::optional<std::string> last_modified;  // null when absent
  std::optional<std::string> etag;           // null when absent
  std::optional<std::string> storage_class;  // null when absent
};

struct BatchCounts {
  std::uint64_t planned = 0;
  std::uint64_t succeeded = 0;
  std::uint64_t failed = 0;
  std::uint64_t skipped = 0;
};

nlohmann::json to_json(const BatchPlan& batch);
nlohmann::json to_json(const ProgressPlan& progress);
nlohmann::json to_json(const CheckpointPlan& checkpoint);
nlohmann::json to_json(const ReportPlan& report);
nlohmann::json to_json(const PlanSummary& summary);
nlohmann::json to_json(const PlanPhase& phase);
nlohmann::json to_json(const PlanSample& sample);
nlohmann::json to_json(const HighLevelPlan& plan);
nlohmann::json to_json(const ListingRow& row);
nlohmann::json to_json(const BatchCounts& counts);

}  // namespace zib::agent
