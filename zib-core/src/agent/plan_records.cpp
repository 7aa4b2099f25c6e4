/*
 * Builds the JSON of a plan that is printed instead of run, and of listing rows and batch counts.
 * The to_json of HighLevelPlan is the centre: it calls the overloads for its nested records and
 * adds the values that are the same in every plan. Absent optionals follow two conventions, null
 * where json_or_null is used and no key where set_if_present is used. plan_steps stands apart and
 * produces plain text lines.
 */
#include "agent/plan_records.hpp"

#include "agent/json_fields.hpp"
#include "platform/json/json_or_null.hpp"

namespace zib::agent {

// Gives four steps, or five when `resumable`: a batch from "list.txt" that can resume yields
// DISCOVER, BUILD, "EXECUTE batch from list.txt with success/failure report", RESUME and EMIT.
// `target` is copied into the text, so the view need not outlive the call.
std::vector<std::string> plan_steps(std::string_view target, const ExecuteStep& execute,
                                    bool resumable) {
  std::vector<std::string> steps;
  steps.push_back("DISCOVER target " + std::string(target));
  steps.emplace_back("BUILD deterministic execution graph");
  steps.push_back(execute.batch_input
                      ? "EXECUTE batch from " + *execute.batch_input + " with success/failure report"
                      : std::string("EXECUTE single-resource operation"));
  if (resumable) steps.emplace_back("RESUME with stable task fingerprint and checkpoint lock");
  steps.emplace_back("EMIT controlled output; list echo and progress go to stderr when enabled");
  return steps;
}

nlohmann::json to_json(const BatchPlan& batch) {
  return {{"enabled", batch.enabled},
          {"source", batch.source},
          {"records_success_failure", batch.records_success_failure}};
}

nlohmann::json to_json(const ProgressPlan& progress) {
  return {{"enabled", progress.enabled},
          {"render_to", progress.render_to},
          {"disabled_reason", platform::json_or_null(progress.disabled_reason)}};
}

nlohmann::json to_json(const CheckpointPlan& checkpoint) {
  return {{"enabled", checkpoint.enabled},
          {"directory", checkpoint.directory},
          {"identity", kStableTaskFingerprint},
          {"lock", kAtomicCheckpointLock}};
}

nlohmann::json to_json(const ReportPlan& report) {
  // Two pairs that each begin with a string make nlohmann::json read the braces as an object;
  // without string keys they would become nested arrays.
  return {{"path", report.path}, {"format", kReportFormatCsv}};
}

nlohmann::json to_json(const PlanSummary& summary) {
  return {{"planned", summary.planned},
          {"to_read", summary.to_read},
          {"to_write", summary.to_write},
          {"to_delete", summary.to_delete},
          {"unknown_until_discovery", summary.unknown_until_discovery}};
}

nlohmann::json to_json(const PlanPhase& phase) {
  return {{"phase", phase.phase},
          {"api", phase.api},
          {"mutates", phase.mutates},
          {"requires_force", phase.requires_force}};
}

nlohmann::json to_json(const PlanSample& sample) {
  nlohmann::json out = {{"operation", sample.operation}, {"source", sample.source}};
  detail::set_if_present(out, "destination", sample.destination);
  return out;
}

nlohmann::json to_json(const HighLevelPlan& plan) {
  nlohmann::json out = nlohmann::json::object();
  out["command"] = plan.command;
  out["dry_run"] = true;
  out["execution_status"] = kPlannedNotExecuted;
  out["target"] = plan.target;
  detail::set_if_present(out, "source", plan.source);
  detail::set_if_present(out, "destination", plan.destination);
  out["batch"] = to_json(plan.batch);
  out["list_echo"] = to_json(plan.list_echo);
  out["progress"] = to_json(plan.progress);
  out["checkpoint"] = to_json(plan.checkpoint);
  out["report"] = to_json(plan.report);
  out["summary"] = to_json(plan.summary);
  // Impact needs its own to_json call, which set_if_present does not make, so the presence test is
  // written out here.
  if (plan.impact) out["impact"] = to_json(*plan.impact);
  out["filters"] = plan.filters;
  // The lambdas pick the overload: to_json alone is an overloaded name, from which array_of could
  // not deduce its ToJson type. Empty vectors give [], not null.
  out["request_plan"] = detail::array_of(plan.request_plan, [](const PlanPhase& p) { return to_json(p); });
  out["samples"] = detail::array_of(plan.samples, [](const PlanSample& s) { return to_json(s); });
  out["consistency_guards"] = plan.consistency_guards;
  out["low_level_apis"] = plan.low_level_apis;
  out["plan"] = plan.plan;
  out["warnings"] = plan.warnings;
  detail::set_if_present(out, "confirm_command", plan.confirm_command);
  return out;
}

// An absent optional still gives its key with null, so the rows of a listing share the same five
// keys.
nlohmann::json to_json(const ListingRow& row) {
  return {{"key", row.key},
          {"size", row.size},
          {"last_modified", platform::json_or_null(row.last_modified)},
          {"etag", platform::json_or_null(row.etag)},
          {"storage_class", platform::json_or_null(row.storage_class)}};
}

nlohmann::json to_json(const BatchCounts& counts) {
  return {{"planned", counts.planned},
          {"succeeded", counts.succeeded},
          {"failed", counts.failed},
          {"skipped", counts.skipped}};
}

}  // namespace zib::agent
