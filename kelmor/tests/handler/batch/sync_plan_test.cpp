/*
 * Checks the planning half of a sync: the relative file and folder sets of a local or remote
 * source, and the extra destination folders found by comparing against such a set.
 */
#include "kelmor/src/handler/batch/sync_plan.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/listed_file_fixture.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;
using testing::listed;

TEST(SyncPlan, SourceSetsAndExtraFolders) {
  testkit::TempDir dir;
  std::filesystem::create_directories(dir / "src/keep/empty");
  std::filesystem::create_directories(dir / "src/logs");
  testkit::write_file_text(dir / "src/keep/a.txt", "a");
  testkit::write_file_text(dir / "src/logs/x.log", "x");
  // The link must not be followed, or keep/a.txt would turn up a second time under "link".
  std::filesystem::create_directory_symlink(dir / "src/keep", dir / "src/link");
  auto local = plan_sync_uploads(dir / "src", std::nullopt, std::nullopt, std::string("*.log"));
  ASSERT_TRUE(local) << failure_of(local);
  EXPECT_EQ(local->files, (std::set<std::string>{"keep/a.txt"}));
  // "logs" stays although its one file is excluded, and the empty folder is kept too.
  EXPECT_EQ(local->folders, (std::set<std::string>{"keep", "keep/empty", "logs"}));
  // With a root name, each path gains that prefix and the root itself becomes a folder.
  auto rooted = plan_sync_uploads(dir / "src", std::string("src"), std::nullopt, std::nullopt);
  ASSERT_TRUE(rooted);
  EXPECT_TRUE(rooted->files.contains("src/keep/a.txt"));
  EXPECT_TRUE(rooted->folders.contains("src"));

  const SourcePathSets remote = plan_sync_from_listing(
      {listed("data/a/b.txt"), listed("data/c.txt")}, {FolderEntry{"data/", 0}, FolderEntry{"data/e/", 0}},
      "data/", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(remote.files, (std::set<std::string>{"a/b.txt", "c.txt"}));
  // "a" has no entry of its own and is derived from a/b.txt; the prefix "data/" itself is left
  // out.
  EXPECT_EQ(remote.folders, (std::set<std::string>{"a", "e"}));

  std::vector<ManifestItem> extra;
  // "dst/" is the target itself and "e" exists in the source, so "gone" alone is extra.
  plan_sync_deletions({FolderEntry{"dst/", 0}, FolderEntry{"dst/e/", 0}, FolderEntry{"dst/gone/", 0}},
                      "i", "s", "dst", remote, std::nullopt, std::nullopt, extra);
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0], (ManifestItem{"delete-extra-folder", "kelmor://i/s/dst/gone", {}, 0, {}, {}}));
}

}  // namespace
}  // namespace zib::kelmor::handler
