/*
 * Checks the JSON form of dry-run plans and of the smaller listing and batch records, and the
 * fixed wording of the plan steps. minimal_plan builds a plan with its optional parts unset; the
 * first test reads what is written for it, and the second fills those parts in and looks for them.
 * The main distinction is between absent values that are left out and absent values that are
 * written as null.
 */
#include "agent/plan_records.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json_keys.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

using test_support::keys_of;

// Leaves source, destination, impact, confirm_command, the filters and several lists at their
// defaults, so a test sees how unset members are written. dry_run and execution_status are not set
// here either, yet they appear in the JSON as true and planned_not_executed.
HighLevelPlan minimal_plan() {
  HighLevelPlan plan;
  plan.command = "jov-zib rm";
  plan.target = "zib://b/logs/";
  plan.batch = BatchPlan{true, "listing", true};
  // One ProgressPlan has a reason and the next has none, so both forms of disabled_reason are
  // covered.
  plan.list_echo = ProgressPlan{false, "stderr", "quiet"};
  plan.progress = ProgressPlan{true, "stderr", std::nullopt};
  plan.checkpoint = CheckpointPlan{false, "/home/u/.zib/checkpoints/jov-zib"};
  plan.report = ReportPlan{"/home/u/.zib/reports/rm.csv"};
  plan.summary = PlanSummary{0, 0, 0, 0, true};
  plan.plan = plan_steps(plan.target, ExecuteStep{"listing"}, false);
  return plan;
}

TEST(HighLevelPlanJson, AbsentOptionalsAreLeftOutNullReasonIsWritten) {
  const json value = to_json(minimal_plan());
  // The full key list is compared, so an added or lost member fails the test. source, destination,
  // impact and confirm_command are missing from it, while empty containers stay: filters as {} and
  // request_plan as [].
  EXPECT_EQ(keys_of(value),
            (std::vector<std::string>{"batch", "checkpoint", "command", "consistency_guards",
                                      "dry_run", "execution_status", "filters", "list_echo",
                                      "low_level_apis", "plan", "progress", "report",
                                      "request_plan", "samples", "summary", "target",
                                      "warnings"}));
  EXPECT_EQ(value.at("dry_run"), true);
  EXPECT_EQ(value.at("execution_status"), "planned_not_executed");
  EXPECT_EQ(value.at("filters"), json::object());
  EXPECT_EQ(value.at("request_plan"), json::array());
  // Unlike the plan's own optionals, an absent disabled_reason is written as null.
  EXPECT_EQ(value.at("progress"),
            (json{{"enabled", true}, {"render_to", "stderr"}, {"disabled_reason", nullptr}}));
  EXPECT_EQ(value.at("list_echo").at("disabled_reason"), "quiet");
  // identity and lock are not among the two values given to CheckpointPlan, and neither is the
  // report's csv format below; these members are filled in without the caller.
  EXPECT_EQ(value.at("checkpoint"), (json{{"enabled", false},
                                         {"directory", "/home/u/.zib/checkpoints/jov-zib"},
                                         {"identity", "stable_task_fingerprint"},
                                         {"lock", "atomic_checkpoint_lock"}}));
  EXPECT_EQ(value.at("report"), (json{{"path", "/home/u/.zib/reports/rm.csv"}, {"format", "csv"}}));
  EXPECT_EQ(value.at("summary"), (json{{"planned", 0}, {"to_read", 0}, {"to_write", 0},
                                      {"to_delete", 0}, {"unknown_until_discovery", true}}));
}

TEST(HighLevelPlanJson, PresentOptionalsAndListsAreWritten) {
  HighLevelPlan plan = minimal_plan();
  plan.source = "./logs";
  plan.destination = "zib://b/logs/";
  // The fourth value is absent, and the comparison below allows five members for these six values,
  // so it must be left out of the object entirely.
  plan.impact = Impact{3, 300, "high", std::nullopt, 3, false};
  plan.filters = {{"include", "*.log"}, {"exclude", "*.tmp"}};
  plan.request_plan = {PlanPhase{"list", "ListObjectsV2", false, false},
                       PlanPhase{"delete", "DeleteObject", true, true}};
  plan.samples = {PlanSample{"delete", "zib://b/logs/a.log", std::nullopt},
                  PlanSample{"copy", "a", "b"}};
  plan.consistency_guards = {"etag_match"};
  plan.low_level_apis = {"ListObjectsV2", "DeleteObject"};
  plan.warnings = {"destructive"};
  plan.confirm_command = "jov-zib rm zib://b/logs/ --recursive --force";
  const json value = to_json(plan);
  EXPECT_EQ(value.at("source"), "./logs");
  EXPECT_EQ(value.at("destination"), "zib://b/logs/");
  EXPECT_EQ(value.at("impact"), (json{{"affected_objects", 3}, {"affected_bytes", 300},
                                     {"risk_level", "high"}, {"scanned_count", 3},
                                     {"preview_truncated", false}}));
  // The filters were given as include then exclude and come back in alphabetical order.
  EXPECT_EQ(keys_of(value.at("filters")), (std::vector<std::string>{"exclude", "include"}));
  EXPECT_EQ(value.at("request_plan").at(1),
            (json{{"phase", "delete"}, {"api", "DeleteObject"}, {"mutates", true},
                  {"requires_force", true}}));
  // Comparing the whole object proves that a sample without a destination has no such member, not
  // even a null one. The second sample shows it written when present.
  EXPECT_EQ(value.at("samples").at(0),
            (json{{"operation", "delete"}, {"source", "zib://b/logs/a.log"}}));
  EXPECT_EQ(value.at("samples").at(1).at("destination"), "b");
  EXPECT_EQ(value.at("confirm_command"), "jov-zib rm zib://b/logs/ --recursive --force");
  EXPECT_EQ(keys_of(value).front(), "batch");
}

// An ExecuteStep without a source gives the single-resource wording, and one with a source names
// it in the batch wording. The second call also passes true as the last argument and expects five
// steps instead of four, with RESUME between EXECUTE and EMIT. The texts are compared word for
// word.
TEST(PlanSteps, FixedStepsInOrder) {
  EXPECT_EQ(plan_steps("zib://b/k", ExecuteStep{}, false),
            (std::vector<std::string>{
                "DISCOVER target zib://b/k", "BUILD deterministic execution graph",
                "EXECUTE single-resource operation",
                "EMIT controlled output; list echo and progress go to stderr when enabled"}));
  EXPECT_EQ(plan_steps("./dir", ExecuteStep{"local directory walk"}, true),
            (std::vector<std::string>{
                "DISCOVER target ./dir", "BUILD deterministic execution graph",
                "EXECUTE batch from local directory walk with success/failure report",
                "RESUME with stable task fingerprint and checkpoint lock",
                "EMIT controlled output; list echo and progress go to stderr when enabled"}));
}

// A listing row keeps a fixed set of members, so a missing etag is written as null here, where a
// plan would drop an absent optional.
TEST(ListingRowJson, AbsentTextsAreNull) {
  EXPECT_EQ(to_json(ListingRow{"a.txt", 5, "2024-01-01T00:00:00Z", std::nullopt, "STANDARD"}),
            (json{{"key", "a.txt"}, {"size", 5}, {"last_modified", "2024-01-01T00:00:00Z"},
                  {"etag", nullptr}, {"storage_class", "STANDARD"}}));
}

// The four values are given by position, so this ties each position to its name; in the sample
// planned is the sum of the others, 4 = 2 + 1 + 1.
TEST(BatchCountsJson, AllCountsWritten) {
  EXPECT_EQ(to_json(BatchCounts{4, 2, 1, 1}),
            (json{{"planned", 4}, {"succeeded", 2}, {"failed", 1}, {"skipped", 1}}));
}

}  // namespace
}  // namespace zib::agent
