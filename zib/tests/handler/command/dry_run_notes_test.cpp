/*
 * Pins how a dry run is described before anything is executed. Each case fills a
 * HighLevelCommandTraits by hand and passes it to the planners, which derive the summary counts,
 * filters, request steps, samples and warnings from that one value. A separate case fixes which
 * switch wins when several decide on progress or list echo. The two expect helpers compare the
 * results field by field.
 */
#include "zib/src/handler/command/dry_run_notes.hpp"

#include <gtest/gtest.h>

#include "zib/src/handler/command/command_description.hpp"

namespace zib::jovzib::handler {
namespace {

using std::nullopt;

agent::GlobalArgs quiet(bool on) {
  agent::GlobalArgs args;
  args.quiet = on;
  return args;
}

// In the cases below, reason is nullopt when enabled is true and set when it is false.
struct Switch {
  bool enabled;
  std::optional<std::string> reason;
};

// Checks render_to on disabled plans too, so a plan that is switched off must still name stderr.
void expect_plan(const ProgressPlan& plan, const Switch& expected) {
  EXPECT_EQ(plan.enabled, expected.enabled);
  EXPECT_EQ(plan.disabled_reason, expected.reason);
  EXPECT_EQ(plan.render_to, "stderr");
}

void expect_step(const PlanPhase& step, std::string phase, std::string api, bool mutates,
                 bool requires_force) {
  EXPECT_EQ(step.phase, phase);
  EXPECT_EQ(step.api, api);
  EXPECT_EQ(step.mutates, mutates);
  EXPECT_EQ(step.requires_force, requires_force);
}

TEST(OutputSwitches, ProgressAndListEcho) {
  // The order of precedence is quiet, then no_progress, then an explicit request for progress, and
  // last the config value and the terminal. The fourth progress case shows the explicit request
  // winning over both a config of false and a missing terminal.
  const auto none = quiet(false);
  expect_plan(plan_progress(none, true, false, false, true), {true, nullopt});
  expect_plan(plan_progress(none, true, false, false, false), {false, "non_tty"});
  expect_plan(plan_progress(none, false, false, false, true), {false, "config"});
  expect_plan(plan_progress(none, false, true, false, false), {true, nullopt});
  expect_plan(plan_progress(none, true, true, true, true), {false, "no_progress"});
  expect_plan(plan_progress(quiet(true), true, true, true, true), {false, "quiet"});

  expect_plan(plan_list_echo(none, true, false, false), {true, nullopt});
  expect_plan(plan_list_echo(none, false, true, true), {false, "no_list_echo"});
  expect_plan(plan_list_echo(quiet(true), false, false, true), {false, "quiet"});
  expect_plan(plan_list_echo(none, false, false, false), {false, "non_tty"});
}

TEST(PlanParts, SummaryFiltersStepsSamplesAndWarnings) {
  HighLevelCommandTraits rm;
  rm.label = "jov-zib rm";
  rm.target = "zib://b/p/";
  rm.unknown_until_discovery = true;
  rm.requires_force = true;
  rm.low_level_apis = {"HeadBucket", "HeadObject/ListObjects", "DeleteObject"};
  rm.option_names = high_level_option_names("rm");
  // The number of objects is unknown before discovery, so planned stays 0 while to_delete is 1 to
  // mark the kind of work.
  const auto summary = plan_summary(rm);
  EXPECT_EQ(summary.planned, 0u);
  EXPECT_EQ(summary.to_delete, 1u);
  EXPECT_EQ(summary.to_read + summary.to_write, 0u);
  EXPECT_TRUE(summary.unknown_until_discovery);
  // rm defines both include and exclude, yet they add up to a single filter entry.
  EXPECT_EQ(plan_filters(rm).size(), 1u);
  const auto steps = plan_request_steps(rm);
  ASSERT_EQ(steps.size(), 3u);
  // The command as a whole requires force, but that shows only on the step that mutates; the
  // discover step stays free of it.
  expect_step(steps[0], "discover", "HeadBucket", false, false);
  EXPECT_EQ(steps[1].phase, "discover");
  expect_step(steps[2], "execute", "DeleteObject", true, true);
  EXPECT_EQ(dry_run_warnings(rm, std::string("zib://b/p/")),
            (std::vector<std::string>{
                kDryRunFirstWarning,
                "real execution requires --force because this command has destructive or cost "
                "impact",
                "path traversal risk detected; real execution requires --force and, outside a "
                "TTY, --confirm zib://b/p/"}));

  HighLevelCommandTraits presign;
  presign.label = "jov-zib presign";
  presign.target = "zib://b/k";
  presign.low_level_apis = {"SignV4"};
  presign.option_names = high_level_option_names("stat");
  const auto sign = plan_request_steps(presign);
  ASSERT_EQ(sign.size(), 1u);
  expect_step(sign[0], "execute", "SignV4", false, false);
  EXPECT_TRUE(plan_filters(presign).empty());
  EXPECT_EQ(plan_summary(presign).to_read, 1u);

  HighLevelCommandTraits put;
  put.label = "jov-zib put";
  put.target = "zib://b/k";
  put.source = "stdin";
  put.destination = "zib://b/k";
  put.option_names = high_level_option_names("put");
  EXPECT_FALSE(plan_filters(put).empty());
  // The command set kind decides the program name in the sample: Compatibility turns "jov-zib put"
  // into "zib put", ObjectStorage keeps the label.
  const auto sample = plan_samples(put, agent::CommandSetKind::Compatibility).at(0);
  EXPECT_EQ(sample.operation, "zib put");
  EXPECT_EQ(sample.source, "stdin");
  EXPECT_EQ(sample.destination, "zib://b/k");
  EXPECT_EQ(plan_samples(put, agent::CommandSetKind::ObjectStorage)[0].operation, "jov-zib put");

  HighLevelCommandTraits ls;
  ls.label = "jov-zib ls";
  ls.target = "all buckets";
  // With no source set, the target takes its place and the destination stays empty.
  const auto listing = plan_samples(ls, agent::CommandSetKind::ObjectStorage).at(0);
  EXPECT_EQ(listing.source, "all buckets");
  EXPECT_EQ(listing.destination, std::nullopt);
}

}  // namespace
}  // namespace zib::jovzib::handler
