// The pieces of the rm and restore batches that need no service: the set of
// requests in flight, the bottom-up order of deletes and the restore
// manifest reader.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/restore_command.hpp"
#include "zib/src/handler/high_level/rm_delete_engine.hpp"

namespace zib::jovzib::handler {
namespace rm_restore_values {

// The two promises act as gates that hold the tasks back, so the test decides which task finishes
// first instead of relying on timing. Opening the second gate before the first makes the task that
// started last come out of next() first.
TEST(CompletionSet, HandsResultsBackInTheOrderTheWorkFinished) {
  std::promise<void> release_first;
  std::promise<void> release_second;
  // share() turns the move-only future into a shared one, which the lambda below can capture by
  // copy.
  auto first_gate = release_first.get_future().share();
  auto second_gate = release_second.get_future().share();
  CompletionSet<int> set(2);
  EXPECT_TRUE(set.empty());
  set.start([first_gate] {
    first_gate.wait();
    return 1;
  });
  EXPECT_FALSE(set.full());
  set.start([second_gate] {
    second_gate.wait();
    return 2;
  });
  EXPECT_TRUE(set.full());
  release_second.set_value();
  // The first task still waits at its gate here, so 2 is the only result next() can hand back.
  // Taking it frees a slot, and full() turns false again.
  EXPECT_EQ(set.next(), 2);
  EXPECT_FALSE(set.full());
  release_first.set_value();
  EXPECT_EQ(set.next(), 1);
  EXPECT_TRUE(set.empty());
  // With nothing in flight next() answers nullopt at once instead of waiting for work that was not
  // started.
  EXPECT_EQ(set.next(), std::nullopt);
}

// A requested limit of 0 is raised to 1, so a single started task already fills the set.
TEST(CompletionSet, ALimitOfZeroStillRunsOneAtATime) {
  CompletionSet<std::thread::id> set(0);
  EXPECT_EQ(set.limit(), 1u);
  set.start([] { return std::this_thread::get_id(); });
  EXPECT_TRUE(set.full());
  // The task reports the thread it ran on, which shows that start() does not run the work on the
  // caller's thread.
  EXPECT_NE(set.next(), std::this_thread::get_id());
}

// Keys ending in "/" are markers, the others are plain, and both lists keep the input order. After
// sorting and splitting, "d/a/" and "d/c/" form the first run and the shallower "d/" the second,
// so a parent marker comes after those beneath it.
TEST(RmBottomUpOrder, MarkersSplitFromPlainKeysAndCutIntoDepthRuns) {
  const auto parts = partition_rm_directory_markers({"d/", "d/a/x", "d/a/", "d/b", "d/c/"});
  EXPECT_EQ(parts.plain, (std::vector<std::string>{"d/a/x", "d/b"}));
  EXPECT_EQ(parts.markers, (std::vector<std::string>{"d/", "d/a/", "d/c/"}));
  std::vector<std::string> markers = parts.markers;
  sort_planned_items(markers);
  const auto runs = split_runs_by_depth(markers);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"d/a/", "d/c/"}));
  EXPECT_EQ(runs[1], (std::vector<std::string>{"d/"}));
  EXPECT_TRUE(split_runs_by_depth({}).empty());
}

TEST(RestoreManifest, ReadsKeysAsWrittenAndRefusesAnotherBucket) {
  testkit::TempDir dir;
  struct Case {
    std::string text;
    std::vector<std::string> keys;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a.txt\nb/c.txt\n", {"a.txt", "b/c.txt"}, ""},
      {"a.txt\r\n\r\n  \n\tzib://bkt/dir/x  \r\n", {"a.txt", "dir/x"}, ""},
      {"", {}, ""},
      {"a.txt\nzib://other/x\n", {}, "manifest object 'zib://other/x' belongs to a different bucket"},
      {"zib://bkt\n", {}, "zib://bkt"},
  };
  for (const auto& c : cases) {
    const auto path = dir / "keys.txt";
    testkit::write_file_text(path, c.text);
    auto keys = read_restore_manifest(path.string(), "bkt");
    if (c.error.empty()) {
      ASSERT_TRUE(keys) << c.text;
      EXPECT_EQ(*keys, c.keys) << c.text;
    } else {
      ASSERT_FALSE(keys) << c.text;
      EXPECT_NE(agent::fmt_cli_error(keys.error()).find(c.error), std::string::npos)
          << agent::fmt_cli_error(keys.error());
    }
  }
  auto missing = read_restore_manifest((dir / "none.txt").string(), "bkt");
  ASSERT_FALSE(missing);
  // An unreadable manifest path maps to exit code 4, unlike a manifest whose content is refused,
  // for which only the text is checked above.
  EXPECT_EQ(agent::cli_error_exit_code(missing.error()), 4);
}

}  // namespace rm_restore_values
}  // namespace zib::jovzib::handler
