/*
 * Checks the planning rules that apply before data is moved: the form of prefixes and
 * destinations, the refusal of overlapping trees, and the steps with their ids, dependencies and
 * order. Planned transfers, built by hand or from a listing, go into the step planners, which turn
 * them into numbered rows. Several refusals are compared by their full text, so changing a message
 * breaks these tests. Temporary folders serve the rules that depend on what exists on disk.
 */
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::error_text;

namespace fs = std::filesystem;
using std::nullopt;

// All items share one relative key and a local destination, so only source and size tell them
// apart. The form of the source then decides the operation.
PlannedTransfer transfer(std::string source, std::uint64_t size = 1) {
  PlannedTransfer item;
  item.source = std::move(source);
  item.relative_key = "r";
  item.destination = "out/r";
  item.size = size;
  return item;
}

TEST(TransferPlans, DirectoryFormsAndKeys) {
  // Leading slashes are dropped and a missing final slash is added, so "/a/b" becomes "a/b/".
  // Slashes already at the end stay, as in "a//". A key made only of slashes becomes empty and
  // gets no slash.
  for (const auto& [key, want] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {nullopt, ""}, {"", ""}, {"/", ""}, {"///", ""}, {"/a/b", "a/b/"}, {"a/b/", "a/b/"},
           {"a//", "a//"}}) {
    EXPECT_EQ(normalize_prefix(key), want) << key.value_or("<none>");
  }
  EXPECT_FALSE(is_directory_key(""));
  EXPECT_TRUE(is_directory_key("dir/"));
  EXPECT_FALSE(is_directory_key("dir"));

  EXPECT_EQ(destination_with_parent("zib://b/photos"),
            (DirectoryMarker{"b", "photos/", "zib://b/photos/"}));
  // A marker needs a key to stand for, so neither a bare bucket nor a local path yields one.
  EXPECT_EQ(destination_with_parent("zib://b"), nullopt);
  EXPECT_EQ(destination_with_parent("local/dir"), nullopt);

  EXPECT_EQ(item_uri_key(transfer("zib://b/a/k")), "a/k");
  EXPECT_EQ(item_uri_key(transfer("local/f")), "local/f");
  TransferManifestItem row;
  row.source = "local/f";
  row.relative_key = "f";
  // For a local source this returns the relative key "f", whereas item_uri_key above returns the
  // whole path "local/f".
  EXPECT_EQ(entry_uri_key(row), "f");
}

TEST(TransferPlans, SingleTransferDestination) {
  testkit::TempDir dir;
  // This folder must really exist, because a local destination without a final slash is treated as
  // a folder only if the disk has one there.
  fs::create_directories(dir / "existing");
  const std::string existing = (dir / "existing").string();
  // The source's last name is appended when the destination ends in a slash or backslash, is a
  // bare bucket, or is an existing folder; otherwise a non-empty destination is taken as the full
  // new name. A source ending in a slash gives its last folder name, so docs/ into x/ becomes
  // x/docs. An empty destination stays empty.
  const struct {
    std::string source, destination, want;
  } cases[] = {
      {"zib://bk/docs/report.pdf", "zib://bk/archive/", "zib://bk/archive/report.pdf"},
      {"zib://bk/docs/report.pdf", "zib://bk", "zib://bk/report.pdf"},
      {"zib://bk/docs/report.pdf", "zib://bk/new-name", "zib://bk/new-name"},
      {"zib://bk/docs/", "zib://bk/x/", "zib://bk/x/docs"},
      {"report.pdf", "out\\", "out\\/report.pdf"},
      {"dir/report.pdf", existing, existing + "/report.pdf"},
      {"report.pdf", "fresh-name", "fresh-name"},
      {"report.pdf", "", ""},
  };
  for (const auto& c : cases) {
    const auto got = single_transfer_destination(c.source, c.destination);
    ASSERT_TRUE(got) << c.source << " " << c.destination;
    EXPECT_EQ(*got, c.want) << c.source << " " << c.destination;
  }
  // Appending report.pdf to docs/ gives back the source address, so the check has to run on the
  // resolved destination and not on the one passed in.
  const auto same = single_transfer_destination("zib://bk/docs/report.pdf", "zib://bk/docs/");
  ASSERT_FALSE(same);
  EXPECT_EQ(error_text(same.error()), "source and destination resolve to the same ZIB object");
  // The root path has no last name that could be appended to the bucket.
  const auto root = single_transfer_destination("/", "zib://bk/");
  ASSERT_FALSE(root);
  EXPECT_EQ(error_text(root.error()), "source path '/' does not include a valid file name");
}

TEST(TransferPlans, PrefixOverlapIsRefusedForEveryRoute) {
  const auto plan = plan_same_bucket_prefix_move("zib://bk/a/", "zib://bk/c/", false);
  ASSERT_TRUE(plan);
  ASSERT_TRUE(plan->has_value());
  EXPECT_EQ((*plan)->source_prefix, "a/");
  EXPECT_EQ((*plan)->destination_prefix, "c/");
  EXPECT_EQ((*plan)->destination_uri, "zib://bk/c/");
  EXPECT_EQ((*plan)->source_prefix_trimmed, "a");
  // The call itself succeeds here and the inner optional is empty: a rename does not apply across
  // buckets, nor to a source without a prefix, as in the next line.
  EXPECT_FALSE(*plan_same_bucket_prefix_move("zib://bk/a/", "zib://other/c/", false));
  EXPECT_FALSE(*plan_same_bucket_prefix_move("zib://bk", "zib://bk/c/", false));

  const struct {
    std::string source, destination;
    bool include_parent;
    std::string verb, message;
  } refused[] = {
      {"zib://bk/a/", "zib://bk/a/b/", false, "mv",
       "recursive mv destination must not be inside the source prefix"},
      {"zib://bk/a/", "zib://bk/", true, "mv",
       "source and destination resolve to the same ZIB prefix"},
      {"zib://bk/a", "zib://bk/a/", false, "cp",
       "source and destination resolve to the same ZIB prefix"},
      {"zib://bk/a/", "zib://bk/a/sub", false, "cp",
       "recursive cp destination must not be inside the source prefix"},
  };
  for (const auto& c : refused) {
    const auto got = check_prefix_overlap(c.source, c.destination, c.include_parent, c.verb);
    ASSERT_FALSE(got) << c.source << " " << c.destination;
    EXPECT_EQ(error_text(got.error()), c.message);
  }
  // A sibling whose name only starts like the source is not inside it.
  EXPECT_TRUE(check_prefix_overlap("zib://bk/a/", "zib://bk/ab/", false, "cp"));
}

TEST(TransferPlans, LocalTreeOverlap) {
  testkit::TempDir dir;
  fs::create_directories(dir / "src/sub");
  fs::create_directories(dir / "other");
  const std::string src = (dir / "src").string();
  EXPECT_FALSE(check_local_tree_overlap(src, src, false, "mv"));
  EXPECT_FALSE(check_local_tree_overlap(src, src + "/sub", false, "cp"));
  // The ".." step leads back to src, so the paths must be resolved before they are compared.
  EXPECT_FALSE(check_local_tree_overlap(src, (dir / "other/../src/").string(), false, "mv"));
  // With the parent name included, the target inside the temporary folder is src again.
  EXPECT_FALSE(check_local_tree_overlap(src, dir.path().string(), true, "mv"));
  EXPECT_TRUE(check_local_tree_overlap(src, (dir / "other").string(), false, "mv"));
  // The name srcx starts with the text "src" but is a sibling, so the comparison must respect
  // whole path parts. The folder does not exist, and that is accepted too.
  EXPECT_TRUE(check_local_tree_overlap(src, (dir / "srcx").string(), false, "mv"));
}

TEST(TransferPlans, ListedTransfers) {
  const std::vector<ListedObject> entries{{"photos/a.jpg", 3, {}, "\"e\"", {}},
                                          {"photos/2024/b.jpg", 4, {}, {}, {}},
                                          {"photos/", 0, {}, {}, {}},
                                          {"elsewhere/c", 1, {}, {}, {}}};
  // The leading slash in the prefix is ignored, so it matches the listed keys that begin with
  // photos/.
  auto local = plan_listed_transfers("bk", "/photos/", "out", nullopt, entries);
  ASSERT_TRUE(local);
  ASSERT_EQ(local->size(), 4u);
  EXPECT_EQ((*local)[0].relative_key, "a.jpg");
  EXPECT_EQ((*local)[0].source, "zib://bk/photos/a.jpg");
  EXPECT_EQ((*local)[0].destination, "out/a.jpg");
  EXPECT_EQ((*local)[0].etag, "\"e\"");
  EXPECT_EQ((*local)[1].destination, "out/2024/b.jpg");
  // The object named exactly like the prefix stays in the plan with an empty relative key, so
  // callers must expect one.
  EXPECT_EQ((*local)[2].relative_key, "");
  // A key outside the prefix is neither dropped nor refused; it keeps its full name as the
  // relative key.
  EXPECT_EQ((*local)[3].relative_key, "elsewhere/c");

  auto remote = plan_listed_transfers("bk", "photos/", "zib://dst/backup", std::string("photos"),
                                      entries);
  ASSERT_TRUE(remote);
  EXPECT_EQ((*remote)[0].relative_key, "photos/a.jpg");
  EXPECT_EQ((*remote)[0].destination, "zib://dst/backup/photos/a.jpg");
  EXPECT_EQ((*remote)[2].relative_key, "photos/");
  EXPECT_FALSE(plan_listed_transfers("bk", "p/", "zib://", nullopt, entries));
}

TEST(TransferPlans, MoveAndSyncSteps) {
  const std::vector<PlannedTransfer> items{transfer("a", 1), transfer("b", 2), transfer("c", 3)};
  const auto plan = plan_move_steps(items);
  ASSERT_EQ(plan.items.size(), 6u);
  EXPECT_EQ(plan.item_count, 6u);
  // Each size counts once for the copy and once for the delete: 2 * (1 + 2 + 3) = 12.
  EXPECT_EQ(plan.total_bytes, 12u);
  // Steps come in pairs, the copy followed by the delete of its source. Item b has its copy at
  // index 2 with id 3 and its delete at index 3 with id 4, which depends on id 3. That is why the
  // expected dependency equals the index.
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& step = plan.items[i];
    EXPECT_EQ(step.action_id, i + 1);
    if (i % 2 == 0) {
      EXPECT_EQ(step.operation, "copy");
      EXPECT_EQ(step.depends_on_action_id, nullopt);
      EXPECT_EQ(step.destination, "out/r");
    } else {
      EXPECT_EQ(step.operation, "delete-source");
      EXPECT_EQ(step.depends_on_action_id, i);
      EXPECT_EQ(step.destination, nullopt);
    }
  }
  const auto empty = plan_move_steps({});
  EXPECT_EQ(empty.item_count, 0u);
  EXPECT_EQ(empty.total_bytes, 0u);

  // A sync copy has one step per item, so the totals are 3 steps and 6 bytes, without the doubling
  // of a move.
  const auto sync = plan_sync_copy_steps(items);
  EXPECT_EQ(sync.item_count, 3u);
  EXPECT_EQ(sync.total_bytes, 6u);
  EXPECT_EQ(sync.items[2].operation, "sync-copy");
  EXPECT_EQ(sync.items[2].action_id, 3u);
  EXPECT_EQ(plan_transfer_steps({transfer("zib://b/k")})[0].operation, "download");
}

TEST(TransferPlans, LocalDeleteExtras) {
  testkit::TempDir dir;
  fs::create_directories(dir / "dst");
  testkit::write_file_text(dir / "dst/keep.txt", "k");
  testkit::write_file_text(dir / "dst/extra.txt", "12345");
  testkit::write_file_text(dir / "dst/skip.log", "x");
  // Of the three files, keep.txt is in the set of names to keep and skip.log is excluded, so
  // neither is planned for deletion. Only extra.txt remains, with its 5 bytes.
  const auto steps = collect_local_delete_extras(dir / "dst", {"keep.txt"}, std::nullopt,
                                                 std::string(".log"));
  ASSERT_TRUE(steps);
  ASSERT_EQ(steps->size(), 1u);
  EXPECT_EQ((*steps)[0].operation, "delete-extra");
  EXPECT_EQ((*steps)[0].relative_key, "extra.txt");
  EXPECT_EQ((*steps)[0].size, 5u);
  EXPECT_EQ((*steps)[0].destination, nullopt);
  // A destination that does not exist has nothing to delete, so the result is an empty list and
  // not an error.
  EXPECT_TRUE(collect_local_delete_extras(dir / "missing", {}, nullopt, nullopt)->empty());
}

TEST(TransferPlans, BottomUpOrders) {
  std::vector<std::string> keys{"a/b/c", "a/b", "a/bb/c", "z", "a/", "a"};
  // The callback takes the key by reference because it returns a view into it; a copy would be
  // gone before the view is used.
  sort_children_first(keys, [](const std::string& key) -> std::string_view { return key; });
  // The expected keys run from longest to shortest, and a and z, which are equally long, are in
  // alphabetical order. A child's path is longer than its parent's, so a folder comes up only
  // after its contents.
  EXPECT_EQ(keys, (std::vector<std::string>{"a/bb/c", "a/b/c", "a/b", "a/", "a", "z"}));

  // Two steps share the key "x" and differ only in their source, which makes it visible whether
  // sorting swapped them.
  std::vector<TransferManifestItem> steps(3);
  steps[0].relative_key = "x";
  steps[0].source = "first";
  steps[1].relative_key = "d/x";
  steps[2].relative_key = "x";
  steps[2].source = "second";
  sort_steps_bottom_up(steps);
  EXPECT_EQ(steps[0].relative_key, "d/x");
  EXPECT_EQ(steps[1].source, "first");  // equal keys keep their order
  EXPECT_EQ(steps[2].source, "second");
}

}  // namespace
}  // namespace zib::jovzib::handler
