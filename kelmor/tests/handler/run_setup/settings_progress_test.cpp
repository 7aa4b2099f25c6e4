/*
 * Checks how profile values and command flags combine into transfer settings, and when progress
 * output appears. The settings test passes one profile through the argument types of several
 * commands, so precedence between flag and profile shows in the result. The progress tests feed
 * flag combinations to the planning functions, whose plan pairs a shown flag with the reason for
 * staying silent, and then drive real bar and spinner handles. Error text is read through
 * failure_of, which turns an unexpected success into a plain text mismatch.
 */
#include <gtest/gtest.h>

#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;

TEST(DriveTransferSettings, CommandsFeedTheSharedResolution) {
  infra::Profile profile;
  profile.overwrite_strategy = "newer";
  // Zero is not a usable concurrency, so the cp, mv and sync arguments below each bring their own;
  // resolving without one gives the positive-integer error.
  profile.batch_concurrency = 0;
  cli::CpArgs cp;
  cp.batch_concurrency = 2;
  cp.no_clobber = true;
  auto settings = resolve_transfer_settings(profile, cp);
  ASSERT_TRUE(settings) << failure_of(settings);
  EXPECT_EQ(settings->batch_concurrency, 2u);
  EXPECT_EQ(settings->overwrite_strategy, OverwriteStrategy::NoClobber);
  // no_clobber is still set from above, so this makes the two flags conflict.
  cp.force = true;
  EXPECT_EQ(failure_of(resolve_transfer_settings(profile, cp)),
            "--force and --no-clobber cannot be used together");

  cli::MvArgs mv;
  mv.batch_concurrency = 1;
  mv.overwrite_strategy = cli::OverwriteStrategy::NoClobber;
  // Neither the NoClobber argument nor the profile's "newer" reaches the options built for mv;
  // they come out as Force.
  EXPECT_EQ(build_transfer_options(profile, mv)->overwrite_strategy, OverwriteStrategy::Force);

  cli::SyncArgs sync;
  sync.batch_concurrency = 1;
  // With no strategy among its arguments, sync falls back to the profile's text, parsed into the
  // enum.
  EXPECT_EQ(resolve_transfer_settings(profile, sync)->overwrite_strategy, OverwriteStrategy::Newer);
  EXPECT_EQ(failure_of(resolve_batch_concurrency(profile, std::nullopt)),
            "batch_concurrency must be a positive integer");

  cli::RmArgs rm;
  // One batch-only flag is enough for rejection, and the message lists the whole group, not the
  // flag that was given.
  rm.list_concurrency = 3;
  EXPECT_EQ(failure_of(reject_batch_only_flags("jov-kelmor rm", rm)),
            "jov-kelmor rm: --report-path/--report-failures-only/--manifest-path/--no-manifest/"
            "--batch-concurrency/--list-concurrency are only valid for batch mode");
  EXPECT_TRUE(reject_batch_only_flags("jov-kelmor cp", cli::CpArgs{}));
}

TEST(ProgressPlans, ProgressDecisionAndReasons) {
  agent::GlobalArgs args = agent::global_args_default();
  EXPECT_TRUE(progress_visible(args, true, false, false));
  EXPECT_FALSE(progress_visible(args, true, true, true));
  EXPECT_TRUE(progress_visible(args, false, false, true));
  EXPECT_FALSE(progress_visible(args, false, false, false));

  // A config value of false silences progress even where a terminal would allow it.
  EXPECT_EQ(plan_progress(args, false, false, false, true), (ProgressPlan{false, "config"}));
  // An explicit request beats both the config value and the missing terminal, and a shown plan
  // carries no reason.
  EXPECT_EQ(plan_progress(args, false, true, false, false), (ProgressPlan{true, std::nullopt}));
  EXPECT_EQ(plan_progress(args, true, false, false, false), (ProgressPlan{false, "non_tty"}));
  EXPECT_EQ(plan_progress(args, std::nullopt, false, true, true), (ProgressPlan{false, "no_progress"}));
  // Quiet stays set for the remaining checks and outranks the explicit request.
  args.quiet = true;
  EXPECT_EQ(plan_progress(args, std::nullopt, true, false, true), (ProgressPlan{false, "quiet"}));
  EXPECT_FALSE(progress_shown(args, std::nullopt, true, false, true));
}

TEST(ProgressPlans, ListEcho) {
  agent::GlobalArgs args = agent::global_args_default();
  // --no-progress turns the echo off when no echo flag is given...
  EXPECT_EQ(plan_list_echo_flags(args, false, false, false, true, true),
            (ProgressPlan{false, "no_list_echo"}));
  // ...but --list-echo wins over it, not over --quiet.
  EXPECT_TRUE(list_echo_visible(args, true, false, false, true, false));
  EXPECT_EQ(plan_list_echo_flags(args, false, false, false, false, false),
            (ProgressPlan{false, "non_tty"}));
  // The reason is the same one --no-progress produced above, so it does not tell which flag turned
  // the echo off.
  EXPECT_EQ(plan_list_echo(args, false, true, true), (ProgressPlan{false, "no_list_echo"}));
  args.quiet = true;
  EXPECT_FALSE(list_echo_visible(args, true, false, false, false, true));
  EXPECT_EQ(plan_list_echo(args, false, false, true), (ProgressPlan{false, "quiet"}));
}

TEST(ProgressPlans, DisplaysAndPartUnits) {
  // A null handle means no display: a zero total gives one even when display is wanted.
  EXPECT_EQ(transfer_progress_bar("jov-kelmor cp", 0, true), nullptr);
  EXPECT_EQ(transfer_progress_bar("jov-kelmor cp", 10, false), nullptr);
  EXPECT_EQ(scanning_spinner(false, "p", "m"), nullptr);
  ProgressHandle bar = transfer_progress_bar("jov-kelmor cp", 10, true);
  ASSERT_NE(bar, nullptr);
  progress_inc_one(bar);
  progress_inc(bar, 4);
  EXPECT_EQ(bar->position(), 5u);
  finish_progress(bar);
  ProgressHandle spinner = scanning_spinner(true, "jov-kelmor rm", "kelmor://a/b");
  // Finishing a scan also clears the caller's handle, as the null check after it shows.
  finish_scan_progress(spinner, 3, "file(s)");
  EXPECT_EQ(spinner, nullptr);

  // The ETA prints as 0s although two units remain, because the rate is 0.0.
  const std::string bar_line = handler_common::render_progress_line(
      transfer_bar_options("up", 4).style, handler_common::ProgressSnapshot{"", "up", 2, 4, {}, 0},
      0, false);
  EXPECT_EQ(bar_line, "up [===============>              ] 2/4 (0.0/s, ETA 0s)");

  TransferSettings parts;
  TransferSettings bytes;
  bytes.progress_granularity = ProgressGranularity::Byte;
  // Default settings count a part as one unit whatever its size. In byte mode 40 bytes split by 16
  // give parts of 16, 16 and 8, so part 3 is worth 8 and part 9 lies past the end.
  EXPECT_EQ(part_progress_units(3, 16, 40, parts), 1u);
  EXPECT_EQ(part_progress_units(1, 16, 40, bytes), 16u);
  EXPECT_EQ(part_progress_units(3, 16, 40, bytes), 8u);
  EXPECT_EQ(part_progress_units(9, 16, 40, bytes), 0u);
  // Part number times part size does not fit in 64 bits here, and the result must still be 0.
  EXPECT_EQ(part_progress_units(UINT32_MAX, UINT64_MAX / 2, 40, bytes), 0u);
}

}  // namespace
}  // namespace zib::kelmor::handler
