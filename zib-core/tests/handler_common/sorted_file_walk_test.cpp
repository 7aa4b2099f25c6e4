/*
 * Compares a walk that hands over one entry at a time with the full listing of the same tree,
 * which serves as the reference for order and content. The `walk` helper collects what the
 * callback receives and can end the walk early through the callback's return value. Further tests
 * cover the order that puts a folder's own entries before its subfolders, and the error returned
 * when a folder cannot be read.
 */
#include "handler_common/sorted_file_walk.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/fs/local_tree.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "testkit/unprivileged/unprivileged_check.hpp"

namespace zib::handler_common {
namespace {

namespace fs = std::filesystem;

using platform::LocalEntryKind;

// Keeps files apart from the other entries, in the same two lists as the reference listing, so
// each can be compared directly.
struct Walked {
  std::vector<fs::path> files;
  std::vector<platform::LocalEntry> links;
};

// Ending early is not an error: the result must hold a value either way.
Walked walk(const fs::path& root, std::size_t stop_after = SIZE_MAX) {
  Walked walked;
  std::size_t seen = 0;
  auto done = walk_sorted_files(root, [&](const fs::path& path, LocalEntryKind kind) {
    EXPECT_NE(kind, LocalEntryKind::Folder);
    if (kind == LocalEntryKind::File) {
      walked.files.push_back(path);
    } else {
      walked.links.push_back({path, kind});
    }
    // The entry that reaches the limit has already been stored. With a limit of 3 the third call
    // returns false, and exactly three entries are kept.
    return ++seen < stop_after;
  });
  EXPECT_TRUE(done.has_value());
  return walked;
}

TEST(SortedFileWalk, HandsOverWhatTheTreeWalkListsInItsOrder) {
  testkit::TempDir dir;
  const fs::path root = dir / "tree";
  // Names whose byte order differs from their order as whole paths: "a-b"
  // sorts before "a/..." as text but after the folder "a" component-wise.
  for (const char* name : {"a/b", "a/c/d", "a-b", "a.b", "A", "z/y/x/w", "\xff", "a/\xe9t\xe9", "b/0", "b/1/2"}) {
    fs::create_directories((root / name).parent_path());
    testkit::write_file_text(root / name, "x");
  }
  fs::create_directories(root / "empty/folder");
  // Following this link would list the files below `a` a second time.
  fs::create_symlink("a", root / "link-to-a");
  fs::create_symlink("missing", root / "a/broken");
  ASSERT_EQ(::mkfifo((root / "b/fifo").c_str(), 0600), 0);

  const auto tree = platform::walk_local_tree(root);
  ASSERT_TRUE(tree.has_value());
  const Walked walked = walk(root);
  EXPECT_EQ(walked.files, tree->files);
  EXPECT_EQ(walked.links, tree->links);
  // One for each of the ten names above: the empty folder, the two links and the FIFO add nothing
  // to the files.
  EXPECT_EQ(walked.files.size(), 10u);

  EXPECT_EQ(walk(root, 3).files.size() + walk(root, 3).links.size(), 3u);  // stops when asked
}

TEST(SortedFileWalk, FilesFirstWalksAFoldersEntriesBeforeItsSubfolders) {
  testkit::TempDir dir;
  const fs::path root = dir / "tree";
  for (const char* name : {"z", "m", "b/1", "a/2", "a/z", "a/c/3", "a/c/d/4", "a/c/0"}) {
    fs::create_directories((root / name).parent_path());
    testkit::write_file_text(root / name, "x");
  }
  fs::create_symlink("m", root / "a/link");
  std::vector<std::string> seen;
  const auto done = walk_sorted_files(
      root,
      [&](const fs::path& path, LocalEntryKind) {
        seen.push_back(path.lexically_relative(root).generic_string());
        return true;
      },
      FolderOrder::FilesFirst);
  ASSERT_TRUE(done.has_value());
  // Each level gives its own entries by name, links included, and then enters its subfolders by
  // name. `a/z` therefore comes before `a/c/0`, and all of `a` is finished before `b/1`.
  EXPECT_EQ(seen, (std::vector<std::string>{"m", "z", "a/2", "a/link", "a/z", "a/c/0", "a/c/3", "a/c/d/4", "b/1"}));
}

TEST(SortedFileWalk, AnUnreadableFolderEndsTheWalk) {
  testkit::TempDir dir;
  EXPECT_FALSE(walk_sorted_files(dir / "none", [](const fs::path&, LocalEntryKind) { return true; }).has_value());
  // Root reads every folder: the check runs as an unprivileged user.
  EXPECT_EXIT(testkit::exit_with_unprivileged_check([]() -> std::optional<std::string> {
                // Runs in a child process; an empty optional means the check passed, and a text
                // says what went wrong.
                testkit::TempDir tree;
                fs::create_directories(tree / "closed");
                testkit::write_file_text(tree / "closed/f", "x");
                fs::permissions(tree / "closed", fs::perms::none);
                const auto walked = walk_sorted_files(tree.path(), [](const fs::path&, LocalEntryKind) { return true; });
                // Access is given back before any return, since `closed` can't be listed and
                // emptied without it during clean-up.
                fs::permissions(tree / "closed", fs::perms::owner_all);
                if (walked.has_value()) return "a walk through an unreadable folder succeeded";
                if (walked.error().message.find("read directory") == std::string::npos) {
                  return "unexpected error: " + walked.error().message;
                }
                return std::nullopt;
              }),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zib::handler_common
