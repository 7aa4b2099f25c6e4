/*
 * Checks the removal of empty folders from a tree, including the root once it is empty. Folders
 * that hold anything else stay, and links are neither followed nor removed. The tests build a tree
 * in a temporary folder, run the removal and look both at what is left and at folders outside the
 * tree. The last ones cover a folder that cannot be removed and a tree that changes during the
 * run.
 */
#include "platform/fs/empty_folders.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/folder_swapper.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "testkit/unprivileged/unprivileged_check.hpp"

namespace zib::platform {
namespace {

namespace fs = std::filesystem;
using testkit::TempDir;
using testkit::write_file_text;

TEST(RemoveEmptyFolders, EmptiedSubtreesGoWholeAndFoldersHoldingAFileStay) {
  TempDir base;
  const fs::path root = base / "r";
  fs::create_directories(root / "a" / "b");
  // Only an empty folder can be removed, so f has to go before e, and e before d.
  fs::create_directories(root / "d" / "e" / "f");
  fs::create_directories(root / "c");
  write_file_text(root / "c" / "f.txt", "kept");
  ASSERT_TRUE(remove_empty_folders(root));
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_FALSE(fs::exists(root / "d"));
  EXPECT_EQ(testkit::read_file_text(root / "c" / "f.txt"), "kept");
  EXPECT_EQ(testkit::names_in(root), (std::set<std::string>{"c"}));
}

TEST(RemoveEmptyFolders, AnEmptiedRootGoesToo) {
  for (const std::string suffix : {"", "/", "//"}) {
    SCOPED_TRACE("root written with '" + suffix + "'");
    TempDir base;
    fs::create_directories(base / "r" / "a" / "b");
    // The suffix is added as text, so the path reaches the function with exactly these trailing
    // separators.
    ASSERT_TRUE(remove_empty_folders((base / "r").string() + suffix));
    EXPECT_FALSE(fs::exists(base / "r"));
    // The parent is now empty as well, but it lies above the root and must stay.
    EXPECT_TRUE(fs::exists(base.path()));
  }
}

TEST(RemoveEmptyFolders, AMissingRootOrAFileIsNoError) {
  TempDir base;
  write_file_text(base / "file", "x");
  EXPECT_TRUE(remove_empty_folders(base / "missing"));
  EXPECT_TRUE(remove_empty_folders(base / "file"));
  // Here a parent is a file, which the system reports differently from a missing name. Both count
  // as nothing to do.
  EXPECT_TRUE(remove_empty_folders(base / "file" / "below"));
  EXPECT_TRUE(remove_empty_folders(""));
  EXPECT_EQ(testkit::read_file_text(base / "file"), "x");
}

// Links (to folders outside, to empty folders inside, broken), FIFOs and
// sockets are entries of their own: never entered, never removed, and the
// folders holding them stay.
TEST(RemoveEmptyFolders, LinksAndSpecialFilesAreNeitherEnteredNorRemoved) {
  TempDir base;
  const fs::path root = base / "r";
  const fs::path outside = base / "outside";
  // These empty folders are bait: a removal that followed the link in l1 would take them.
  fs::create_directories(outside / "empty" / "deeper");
  fs::create_directories(root / "inside-empty");
  // Each link or special file gets a folder of its own, to show that it alone is enough to keep
  // that folder.
  fs::create_directories(root / "l1");
  fs::create_directories(root / "l2");
  fs::create_directories(root / "l3");
  fs::create_directories(root / "p");
  fs::create_directories(root / "s");
  fs::create_directory_symlink(outside, root / "l1" / "out");
  fs::create_directory_symlink("../inside-empty", root / "l2" / "in");
  fs::create_symlink("missing", root / "l3" / "broken");
  ASSERT_EQ(::mkfifo((root / "p" / "pipe").c_str(), 0600), 0);
  ASSERT_TRUE(testkit::make_socket_file(root / "s" / "sock"));

  ASSERT_TRUE(remove_empty_folders(root));
  EXPECT_TRUE(fs::is_directory(outside / "empty" / "deeper"));
  EXPECT_TRUE(fs::is_symlink(root / "l1" / "out"));
  // The folder this link names was empty and is gone by now. is_symlink() looks at the link
  // itself, so a broken one still counts.
  EXPECT_TRUE(fs::is_symlink(root / "l2" / "in"));
  EXPECT_TRUE(fs::is_symlink(root / "l3" / "broken"));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(root / "p" / "pipe")));
  EXPECT_TRUE(fs::is_socket(fs::symlink_status(root / "s" / "sock")));
  // "inside-empty" is not in the list: a link pointing to an empty folder does not keep that
  // folder.
  EXPECT_EQ(testkit::names_in(root), (std::set<std::string>{"l1", "l2", "l3", "p", "s"}));
}

// A root named through a link is read as named; the link itself stays.
TEST(RemoveEmptyFolders, ARootLinkStaysWhileTheFolderItNamesIsPruned) {
  TempDir base;
  fs::create_directories(base / "real" / "a" / "b");
  fs::create_directory_symlink("real", base / "link");
  ASSERT_TRUE(remove_empty_folders(base / "link"));
  EXPECT_TRUE(fs::is_symlink(base / "link"));
  // A root given directly goes when it is empty, but one reached through a link stays, so the link
  // does not end up broken.
  EXPECT_TRUE(fs::is_directory(base / "real"));
  EXPECT_TRUE(testkit::names_in(base / "real").empty());
}

TEST(RemoveEmptyFolders, AFolderThatCannotBeRemovedIsAnError) {
  TempDir base;
  const fs::path root = base / "r";
  fs::create_directories(root / "locked" / "empty");
  // The check runs as another user, who must be able to reach the tree and write to the root. Only
  // "locked" may stand in the way.
  fs::permissions(base.path(), fs::perms::all);
  fs::permissions(root, fs::perms::all);
  // Without write permission on "locked", the folder inside it can be found and listed but not
  // removed.
  fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                       fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EXIT(testkit::exit_with_unprivileged_check([&]() -> std::optional<std::string> {
                auto removed = remove_empty_folders(root);
                if (removed) return "the folder in a read-only folder was removed";
                // The message must name the folder that could not be removed, not the root of the
                // call.
                if (removed.error().message.find("remove " + (root / "locked" / "empty").string()) ==
                    std::string::npos) {
                  return "unexpected message: " + removed.error().message;
                }
                if (removed.error().kind != IoErrorKind::PermissionDenied) return "not a permission error";
                return std::nullopt;
              }),
              ::testing::ExitedWithCode(0), "");
  // The child worked on the same file system, so the parent can confirm the result here.
  EXPECT_TRUE(fs::is_directory(root / "locked" / "empty"));
}

// A folder of the tree flipped between a real folder and a link to a tree
// of empty folders outside while the removal runs: whatever the moment,
// nothing outside is removed.
TEST(RemoveEmptyFolders, AFolderSwappedForALinkMeanwhileNeverLeadsTheRemovalOutside) {
  TempDir base;
  // The names match those made below "sub". A removal that listed the real folder and then worked
  // by path through the link would find the same names outside and remove them.
  const std::vector<std::string> outside_folders = {"e1", "e1/x", "e2", "e2/y", "e2/y/z", "e3"};
  // A swap does harm only if it falls between looking at a folder and removing it, so many rounds
  // are run. Each has its own tree, and leftovers of one cannot affect the next.
  for (int round = 0; round < 200; ++round) {
    const fs::path run = base / std::to_string(round);
    const fs::path outside = run / "outside";
    for (const auto& folder : outside_folders) fs::create_directories(outside / folder);
    for (const std::string folder : {"sub/e1/x", "sub/e2/y/z", "sub/e3", "other"}) {
      fs::create_directories(run / "src" / folder);
    }
    {
      // The inner scope destroys the swapper before the outside folders are checked.
      testkit::FolderSwapper swapper(run / "src" / "sub", outside);
      // The changing tree must not make the call fail either.
      ASSERT_TRUE(remove_empty_folders(run / "src"));
    }
    for (const auto& folder : outside_folders) {
      // symlink_status() does not follow links, so a link in the folder's place would fail the
      // check.
      ASSERT_TRUE(fs::is_directory(fs::symlink_status(outside / folder))) << "round " << round << ": " << folder;
    }
  }
}

}  // namespace
}  // namespace zib::platform
