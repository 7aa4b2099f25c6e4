/*
 * Checks that folders are created only beneath a given root. Missing levels and the root itself
 * are made on the way. A symbolic link below the root, a path that leaves it, or a file in the way
 * gives an error, and the tests also look outside the root to see that nothing was created there.
 */
#include "platform/fs/contained_directory.hpp"

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

namespace fs = std::filesystem;
using testkit::TempDir;

TEST(EnsureDirectoryBeneath, CreatesMissingLevelsAndTheRoot) {
  TempDir base;
  const fs::path root = base / "dest";
  ASSERT_TRUE(ensure_directory_beneath(root, root / "a" / "b"));
  EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
  ASSERT_TRUE(ensure_directory_beneath(root, root / "a" / "b"));  // existing is fine
  // The root counts as lying beneath itself.
  ASSERT_TRUE(ensure_directory_beneath(root, root));
  // A root written with a trailing separator or "./" still matches.
  ASSERT_TRUE(ensure_directory_beneath(base.path() / "dest" / "", base.path() / "dest" / "c"));
  EXPECT_TRUE(fs::is_directory(root / "c"));
}

TEST(EnsureDirectoryBeneath, RefusesALinkAnywhereBelowTheRoot) {
  TempDir base;
  const fs::path root = base / "dest";
  fs::create_directories(root / "real");
  fs::create_directories(base / "outside");
  // A relative link is resolved from the folder that holds it, so this link and the next both lead
  // to base/outside.
  fs::create_symlink("../outside", root / "good");
  fs::create_symlink("../../outside", root / "real" / "deep");
  // The link is the last level, then a middle level, then a middle level below a real folder.
  for (const fs::path& folder : {root / "good", root / "good" / "x", root / "real" / "deep" / "y"}) {
    auto made = ensure_directory_beneath(root, folder);
    ASSERT_FALSE(made) << folder;
    EXPECT_EQ(made.error().kind, IoErrorKind::InvalidInput);
    EXPECT_NE(made.error().message.find("refusing to write through the symbolic link"), std::string::npos)
        << made.error().message;
  }
  EXPECT_TRUE(testkit::names_in(base / "outside").empty());
}

TEST(EnsureDirectoryBeneath, RefusesAFolderOutsideTheRootAndAFileInTheWay) {
  TempDir base;
  const fs::path root = base / "dest";
  fs::create_directories(root);
  testkit::write_file_text(root / "file", "x");
  // This path begins with the root's text but leads to base/elsewhere, so comparing prefixes alone
  // would let it through.
  auto outside = ensure_directory_beneath(root, root / ".." / "elsewhere");
  ASSERT_FALSE(outside);
  EXPECT_NE(outside.error().message.find("lies outside"), std::string::npos);
  EXPECT_FALSE(fs::exists(base / "elsewhere"));
  auto file = ensure_directory_beneath(root, root / "file" / "below");
  ASSERT_FALSE(file);
  // A file in the way must stay distinguishable from a refused link, which reports InvalidInput.
  EXPECT_NE(file.error().kind, IoErrorKind::InvalidInput);
}

}  // namespace
}  // namespace zib::platform
