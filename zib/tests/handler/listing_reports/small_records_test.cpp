/*
 * Checks small helpers around the commands: the name shown to the user, listing rows, spinners and
 * transfer settings. The settings part shows the order of precedence, in which a value from the
 * command line beats the profile and the profile beats the built-in default. Spinner and progress
 * checks cover the cases where display is switched off.
 */
#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/listing_reports/ls_rows.hpp"
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"

namespace zib::jovzib::handler {
namespace {

using handler_common::OverwriteStrategy;
using platform::env::EnvGuard;

TEST(SmallRecords, DisplayNames) {
  // Only the leading program name changes, and only for the Compatibility set. A label without
  // that name is returned as it is.
  EXPECT_EQ(display_command_label("jov-zib cp mkdir", agent::CommandSetKind::Compatibility), "zib cp mkdir");
  EXPECT_EQ(display_command_label("jov-zib cp mkdir", agent::CommandSetKind::ObjectStorage), "jov-zib cp mkdir");
  EXPECT_EQ(display_command_label("upload", agent::CommandSetKind::Compatibility), "upload");
  EXPECT_EQ(current_display_command(agent::RunContext{.set = agent::CommandSetKind::ObjectStorage}, "jov-zib sync"),
            "jov-zib sync");
  // A default RunContext gives the same short name as the Compatibility set.
  EXPECT_EQ(current_display_command(agent::RunContext{}, "jov-zib sync"), "zib sync");
}

TEST(SmallRecords, ListingRows) {
  // The trailing slash alone marks a directory, and the empty key is not one.
  EXPECT_TRUE(listing_key_entry("dir/").directory);
  EXPECT_FALSE(listing_key_entry("dir").directory);
  EXPECT_FALSE(listing_key_entry("").directory);
  const ListedObject photo{"photos/2024/a.jpg", 7, {}, "\"e\"", "STANDARD"};
  // The prefix has a stray leading slash and lacks the trailing one, yet the relative key still
  // comes out as "2024/a.jpg".
  const auto item = object_listing_item("b", std::string("/photos"), photo);
  EXPECT_EQ(item.source, "zib://b/photos/2024/a.jpg");
  EXPECT_EQ(item.relative_key, "2024/a.jpg");
  EXPECT_EQ(item.item_type, "object");
  EXPECT_EQ(item.size, 7u);
}

TEST(SmallRecords, SpinnersThatAreOffDoNothing) {
  const auto spinner = new_items_spinner(agent::RunContext{}, false, "jov-zib mv", handler_common::stderr_progress_target(true));
  EXPECT_FALSE(spinner);
  // With display off the spinner is empty, so both finish functions must accept an empty one.
  // Callers then need no check of their own.
  finish_items_spinner(spinner, 3);
  finish_traversal_spinner(nullptr, 3);
}

TEST(SmallRecords, TransferSettingsOfTheCommands) {
  infra::Profile profile;
  const auto defaults = handler_common::resolve_transfer_settings({}, handler_common::transfer_profile_values(profile));
  ASSERT_TRUE(defaults);
  // 20u << 20 is 20 x 1048576 = 20971520 bytes, or 20 MiB.
  EXPECT_EQ(defaults->checkpoint_threshold, 20u << 20);
  EXPECT_EQ(defaults->batch_concurrency, 16u);
  EXPECT_EQ(defaults->overwrite_strategy, OverwriteStrategy::Force);

  profile.overwrite_strategy = "no-clobber";
  cli::SyncArgs sync;
  EXPECT_EQ(resolve_sync_transfer_settings(sync, profile)->overwrite_strategy,
            OverwriteStrategy::NoClobber);
  // The profile still says no-clobber, and the command's flag overrides it.
  sync.force = true;
  EXPECT_EQ(resolve_sync_transfer_settings(sync, profile)->overwrite_strategy,
            OverwriteStrategy::Force);

  cli::CpArgs cp;
  // An explicit zero is refused. It does not count as unset, which would have let the profile's 8
  // take over.
  cp.batch_concurrency = 0;
  profile.batch_concurrency = 8;
  const auto zero = resolve_cp_transfer_settings(cp, profile);
  ASSERT_FALSE(zero);
  EXPECT_EQ(*zero.error().text(), "batch_concurrency must be a positive integer");

  agent::GlobalArgs args;
  EXPECT_TRUE(progress_display_enabled(args, profile, true, false));
  args.quiet = true;
  EXPECT_FALSE(progress_display_enabled(args, profile, true, false));
}

}  // namespace
}  // namespace zib::jovzib::handler
