// The items of a batch run through the feed every batch command starts
// them with, against the loopback fake object service.

#include "zib/src/handler/high_level/item_feed.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "platform/env/environment.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/transfer/source_plan.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::handler {
namespace {

namespace fs = std::filesystem;

// Feeds hand-made or planned transfer items to one ItemFeed and compares what it reports with what
// was really stored. The fake starts with three objects in "src" and an empty "dst". A test gets
// its items from plan_source_transfers or fills them in itself, passes them to run_batch, and then
// looks at the failed sources, the files under temp and the objects in the fake. The fixture is
// built anew for each test, so extra objects and local files do not carry over.
struct ItemFeedFixture : ::testing::Test {
  ItemFeedFixture() : service(0) {
    routes = testkit::add_transfer_routes(service.fake);
    service.fake.create_bucket("dst");
    service.fake.put_object("src", "tree/a.txt", "alpha");
    service.fake.put_object("src", "tree/sub/b.txt", "beta");
    service.fake.put_object("src", "other/c.txt", "gamma");
  }

  // Every item through one feed, at most three at a time; the sources of
  // the failed ones.
  std::set<std::string> run_batch(const std::vector<TransferItem>& items) {
    std::set<std::string> failed;
    agent::GlobalArgs args;
    args.run.set = agent::CommandSetKind::ObjectStorage;
    transfer::TransferItemSettings item;
    item.command_set = agent::CommandSetKind::ObjectStorage;
    // Checkpoints go in a folder of their own, so a test that compares the full contents of its
    // download folder does not meet them.
    item.checkpoint_dir = (temp / "checkpoints").string();
    const handler_common::TransferSettings settings;
    ItemFeed feed(PlannedBatch{args, *service.client, item, settings, 3},
                  [&](const TransferItem& done, const TransferResult& result) {
                    if (!result) failed.insert(done.source);
                  });
    // A true start says nothing about the outcome: an item whose source is missing must start as
    // well, and its failure arrives through the callback.
    for (const TransferItem& planned : items) EXPECT_TRUE(feed.start(planned));
    // This comes before the return because the callback writes to the local set by reference.
    feed.finish();
    return failed;
  }

  domain::testing::FakeServiceClient service;
  std::shared_ptr<testkit::TransferRouteState> routes;
  testkit::TempDir temp;
};

TEST_F(ItemFeedFixture, APlannedPrefixGoesDownAndBackUpItemByItem) {
  // Each listing mode has its own local folder, so the second pass cannot succeed on files the
  // first one left.
  for (const bool hierarchical : {false, true}) {
    SCOPED_TRACE(hierarchical ? "hierarchical" : "flat");
    const fs::path local = temp / (hierarchical ? "down-h" : "down-f");
    auto planned = transfer::plan_source_transfers(*service.client, {"zib://src/tree/", local.string(), hierarchical, 2, false});
    ASSERT_TRUE(planned) << (planned ? "" : (planned.error().text() ? *planned.error().text() : "non-text error"));
    // Only the two keys under "tree/" are planned; "other/c.txt" lies outside the prefix.
    ASSERT_EQ(planned->items.size(), 2u);
    EXPECT_TRUE(run_batch(planned->items).empty());
    EXPECT_EQ(testkit::read_file_text(local / "a.txt"), "alpha");
    EXPECT_EQ(testkit::read_file_text(local / "sub" / "b.txt"), "beta");
  }

  // The upload reads the files the flat pass wrote. Its source has no trailing slash and the
  // folder's name stays in the keys: "down-f/a.txt" becomes "copy/down-f/a.txt".
  auto up = transfer::plan_source_transfers(*service.client, {(temp / "down-f").string(), "zib://dst/copy/", false, 2, true});
  ASSERT_TRUE(up);
  ASSERT_EQ(up->items.size(), 2u);
  EXPECT_TRUE(run_batch(up->items).empty());
  EXPECT_EQ(service.fake.object("dst", "copy/down-f/a.txt"), "alpha");
  EXPECT_EQ(service.fake.object("dst", "copy/down-f/sub/b.txt"), "beta");
}

// A key whose ".." climbs out of the listed prefix is no entry of it: the
// plan fails before anything goes down.
TEST_F(ItemFeedFixture, AKeyThatWouldLeaveTheDestinationEndsThePlan) {
  // As plain text the key does start with "tree/", so a match on the prefix alone would let it
  // through.
  service.fake.put_object("src", "tree/../../escaped.txt", "evil");
  const fs::path local = temp / "down";
  auto planned = transfer::plan_source_transfers(*service.client, {"zib://src/tree/", local.string(), false, 2, false});
  ASSERT_FALSE(planned);
  EXPECT_EQ(agent::fmt_cli_error(planned.error()),
            "Validation error: ListObjects response listed \"tree/../../escaped.txt\" outside the requested prefix "
            "\"tree/\"");
  // Without its prefix the key is "../../escaped.txt"; from temp/down that leads two levels up, to
  // the folder that holds temp.
  EXPECT_FALSE(fs::exists(temp.path().parent_path() / "escaped.txt"));
  EXPECT_FALSE(fs::exists(local));
}

TEST_F(ItemFeedFixture, AKeyWithoutASafeLocalNameFailsAloneAndTheOthersGoDown) {
  service.fake.put_object("src", "tree/a//empty-segment.txt", "odd");
  const fs::path local = temp / "down";
  auto planned = transfer::plan_source_transfers(*service.client, {"zib://src/tree/", local.string(), false, 2, false});
  ASSERT_TRUE(planned);
  // The odd key stays in the plan as a third item marked refused, so that it can be reported like
  // other failures.
  ASSERT_EQ(planned->items.size(), 3u);
  const auto refused = std::count_if(planned->items.begin(), planned->items.end(),
                                     [](const TransferItem& item) { return item.refused.has_value(); });
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(run_batch(planned->items), (std::set<std::string>{"zib://src/tree/a//empty-segment.txt"}));
  // Folding the double slash into one would have put the object here.
  EXPECT_FALSE(fs::exists(local / "a" / "empty-segment.txt"));
  EXPECT_EQ(testkit::read_file_text(local / "sub" / "b.txt"), "beta");
}

TEST_F(ItemFeedFixture, OneFailedItemDoesNotStopTheOthers) {
  // Both items go from bucket to bucket, and the second names a source that was never stored.
  std::vector<TransferItem> items(2);
  items[0].source = "zib://src/other/c.txt";
  items[0].destination = "zib://dst/c.txt";
  items[1].source = "zib://src/missing.txt";
  items[1].destination = "zib://dst/missing.txt";
  EXPECT_EQ(run_batch(items), (std::set<std::string>{"zib://src/missing.txt"}));
  EXPECT_EQ(service.fake.object("dst", "c.txt"), "gamma");
}

TEST_F(ItemFeedFixture, TheDownloadsOfABatchRemoveTheLeftoversOfKilledRunsOfTheirOwnFiles) {
  const fs::path local = temp / "down";
  fs::create_directories(local);
  // Leftover names carry the id of the process that wrote them. One id belongs to a process that
  // has ended, the other to this test's parent, which is still running.
  const std::string dead = std::to_string(testkit::ended_process_id()) + "-0123456789abcdef";
  const std::string running = std::to_string(::getppid()) + "-0123456789abcdef";
  const std::set<std::string> kept = {
      "a.txt.zib-partial-" + running,  // its run goes on
      "z.txt.zib-partial-" + dead,     // not one of this batch's files
  };
  // Both conditions for removal hold for these two: the writer is gone and the file is a
  // destination of this batch.
  for (const std::string& name : {"a.txt.zib-partial-" + dead, "c.txt.zib-partial-" + dead}) {
    testkit::write_file_text(local / name, "a killed run's bytes");
  }
  for (const auto& name : kept) testkit::write_file_text(local / name, "kept");

  std::vector<TransferItem> items(2);
  items[0].source = "zib://src/tree/a.txt";
  items[0].destination = (local / "a.txt").string();
  items[1].source = "zib://src/other/c.txt";
  items[1].destination = (local / "c.txt").string();
  EXPECT_TRUE(run_batch(items).empty());
  EXPECT_EQ(testkit::read_file_text(local / "a.txt"), "alpha");
  EXPECT_EQ(testkit::read_file_text(local / "c.txt"), "gamma");
  // Comparing the whole folder shows a leftover that stayed as well as a kept file that went
  // missing.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(local)) left.insert(entry.path().filename().string());
  std::set<std::string> expected = kept;
  expected.insert({"a.txt", "c.txt"});
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace zib::jovzib::handler
