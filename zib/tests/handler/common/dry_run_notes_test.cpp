/*
 * Pins the dry-run planners that work from a HighLevelCommandSpec and its parameter table. Each
 * case builds a spec, hands it to the planners and compares whole result values, so a changed
 * field anywhere in a plan step, summary or sample shows up. Some results are also checked as JSON
 * text, which fixes how absent values are written.
 */
#include "zib/src/handler/common/dry_run_notes.hpp"

#include <gtest/gtest.h>

#include "zib/src/handler/common/parameter_tables.hpp"

namespace zib::jovzib::handler {
namespace {

using std::nullopt;

agent::GlobalArgs quiet(bool on) {
  agent::GlobalArgs args;
  args.quiet = on;
  return args;
}

TEST(OutputSwitches, ProgressAndListEcho) {
  // Only the named switch changes the reason: with all the booleans true the answer is
  // no_progress, and adding quiet to the same call makes it quiet. An explicit request turns
  // progress on even without a terminal.
  const auto none = quiet(false);
  EXPECT_EQ(plan_progress(none, true, false, false, true), (ProgressPlan{true, nullopt}));
  EXPECT_EQ(plan_progress(none, true, false, false, false), (ProgressPlan{false, "non_tty"}));
  EXPECT_EQ(plan_progress(none, false, false, false, true), (ProgressPlan{false, "config"}));
  EXPECT_EQ(plan_progress(none, false, true, false, false), (ProgressPlan{true, nullopt}));
  EXPECT_EQ(plan_progress(none, true, true, true, true), (ProgressPlan{false, "no_progress"}));
  EXPECT_EQ(plan_progress(quiet(true), true, true, true, true), (ProgressPlan{false, "quiet"}));

  EXPECT_EQ(plan_list_echo(none, true, false, false), (ProgressPlan{true, nullopt}));
  // List echo has no config reason; its own off switch is reported even when there is a terminal.
  EXPECT_EQ(plan_list_echo(none, false, true, true), (ProgressPlan{false, "no_list_echo"}));
  EXPECT_EQ(plan_list_echo(quiet(true), false, false, true), (ProgressPlan{false, "quiet"}));
  EXPECT_EQ(plan_list_echo(none, false, false, false), (ProgressPlan{false, "non_tty"}));
  // A default plan is disabled without a reason, and the missing reason is written as null and not
  // left out.
  EXPECT_EQ(ProgressPlan{}.to_json().dump(),
            R"({"disabled_reason":null,"enabled":false,"render_to":"stderr"})");
}

TEST(PlanParts, SummaryFiltersStepsSamplesAndWarnings) {
  HighLevelCommandSpec rm;
  rm.label = "jov-zib rm";
  rm.target = "zib://b/p/";
  rm.unknown_until_discovery = true;
  rm.requires_force = true;
  rm.low_level_apis = {"HeadBucket", "HeadObject/ListObjects", "DeleteObject"};
  rm.parameters = high_level_parameters("rm");
  // The counts are zero except for the delete; the final true says that the real number is known
  // only after discovery.
  EXPECT_EQ(plan_summary(rm), (PlanSummary{0, 0, 0, 1, true}));
  EXPECT_EQ(plan_filters(rm).size(), 1u);
  const auto steps = plan_request_steps(rm);
  ASSERT_EQ(steps.size(), 3u);
  // Steps before the last API only look things up, so they neither mutate nor require force,
  // although the spec itself does.
  EXPECT_EQ(steps[0], (RequestPlanStep{"discover", "HeadBucket", false, false}));
  EXPECT_EQ(steps[1].phase, "discover");
  EXPECT_EQ(steps[2], (RequestPlanStep{"execute", "DeleteObject", true, true}));
  // Order matters here: the general warning, then the force notice, then the traversal notice,
  // which repeats the given target as the value for --confirm.
  EXPECT_EQ(dry_run_warnings(rm, std::string("zib://b/p/")),
            (std::vector<std::string>{
                kDryRunFirstWarning,
                "real execution requires --force because this command has destructive or cost "
                "impact",
                "path traversal risk detected; real execution requires --force and, outside a "
                "TTY, --confirm zib://b/p/"}));

  HighLevelCommandSpec presign;
  presign.label = "jov-zib presign";
  presign.target = "zib://b/k";
  presign.low_level_apis = {"SignV4"};
  presign.parameters = high_level_parameters("stat");
  // Signing is the sole step, so it is the execute step, yet it is not marked as mutating.
  EXPECT_EQ(plan_request_steps(presign),
            (std::vector<RequestPlanStep>{{"execute", "SignV4", false, false}}));
  EXPECT_TRUE(plan_filters(presign).empty());
  EXPECT_EQ(plan_summary(presign).to_read, 1u);

  HighLevelCommandSpec put;
  put.label = "jov-zib put";
  put.target = "zib://b/k";
  put.source = "stdin";
  put.destination = "zib://b/k";
  put.parameters = high_level_parameters("put");
  EXPECT_FALSE(plan_filters(put).empty());
  // Zib shortens the label to "zib put"; ZibTable leaves it as "jov-zib put".
  EXPECT_EQ(plan_samples(put, ConfigBinaryKind::Zib),
            (std::vector<PlanSample>{{"zib put", "stdin", "zib://b/k"}}));
  EXPECT_EQ(plan_samples(put, ConfigBinaryKind::ZibTable)[0].operation, "jov-zib put");

  HighLevelCommandSpec ls;
  ls.label = "jov-zib ls";
  ls.target = "all buckets";
  // An absent destination is left out of the sample's JSON, unlike the null reason of a progress
  // plan.
  EXPECT_EQ(plan_samples(ls, ConfigBinaryKind::JovZib)[0].to_json().dump(),
            R"({"operation":"jov-zib ls","source":"all buckets"})");
}

}  // namespace
}  // namespace zib::jovzib::handler
