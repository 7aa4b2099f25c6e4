/*
 * Builds real folder trees and checks how they are listed. walk_local_tree goes through a whole
 * tree and splits it into files, folders and entries passed over, while read_local_folder lists
 * one folder with the kind of each entry. Results are turned into text relative to the root by the
 * two relative overloads and compared as whole lists, so a wrong order or an extra entry fails as
 * well as a missing one.
 */
#include "platform/fs/local_tree.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

namespace fs = std::filesystem;
using testkit::TempDir;
using testkit::write_file_text;

// Works on the path text alone and resolves no link: "src/a/3" against "src" gives "a/3". The
// order of the input is kept, so the callers can check sorting.
std::vector<std::string> relative(const std::vector<fs::path>& paths, const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& path : paths) out.push_back(path.lexically_relative(root).generic_string());
  return out;
}

// "{relative path} {kind}" of each entry passed over.
std::vector<std::string> relative(const std::vector<LocalEntry>& entries, const fs::path& root) {
  const auto kind_name = [](LocalEntryKind kind) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a kind is added; the "?" below covers values outside the enumeration.
    switch (kind) {
      case LocalEntryKind::Link: return "link";
      case LocalEntryKind::Fifo: return "fifo";
      case LocalEntryKind::Socket: return "socket";
      case LocalEntryKind::Device: return "device";
      case LocalEntryKind::File: return "file";
      case LocalEntryKind::Folder: return "folder";
    }
    return "?";
  };
  std::vector<std::string> out;
  for (const auto& entry : entries) {
    out.push_back(entry.path.lexically_relative(root).generic_string() + " " + kind_name(entry.kind));
  }
  return out;
}

TEST(WalkLocalTree, ListsFilesSortedAndPassesLinksOverWithoutEnteringThem) {
  TempDir base;
  const fs::path root = base / "src";
  const fs::path outside = base / "outside";
  fs::create_directories(root / "b" / "deep");
  fs::create_directories(root / "a");
  fs::create_directories(outside / "in");
  write_file_text(root / "c", "c");
  write_file_text(root / "b" / "1", "1");
  write_file_text(root / "b" / "deep" / "2", "2");
  write_file_text(root / "a" / "3", "3");
  write_file_text(outside / "secret.txt", "secret");
  write_file_text(outside / "in" / "f.txt", "f");
  fs::create_symlink("../outside/secret.txt", root / "leak.txt");
  fs::create_symlink("../outside", root / "leakdir");
  // This link lies one folder deeper than the others, so it needs one more ".." to reach the same
  // outside folder.
  fs::create_symlink("../../outside", root / "b" / "nested");
  // The target does not exist, so code that looks through the link would fail here; the walk must
  // list the link and go on.
  fs::create_symlink("missing", root / "broken");
  fs::create_symlink("c", root / "inside-link");
  ::mkfifo((root / "fifo").c_str(), 0600);
  ASSERT_TRUE(testkit::make_socket_file(root / "b" / "sock"));

  auto tree = walk_local_tree(root);
  ASSERT_TRUE(tree) << tree.error().message;
  // The file c appears once although inside-link leads to it too, and nothing from outside is
  // listed.
  EXPECT_EQ(relative(tree->files, root), (std::vector<std::string>{"a/3", "b/1", "b/deep/2", "c"}));
  // Despite its name, links also holds the FIFO and the socket. Sorting goes by path, not by kind.
  EXPECT_EQ(relative(tree->links, root),
            (std::vector<std::string>{"b/nested link", "b/sock socket", "broken link", "fifo fifo",
                                      "inside-link link", "leak.txt link", "leakdir link"}));
  // The root itself is not listed, and neither are leakdir and b/nested, which are links that lead
  // to a folder.
  EXPECT_EQ(relative(tree->folders, root), (std::vector<std::string>{"a", "b", "b/deep"}));
}

// Devices are made by root only; the system's own /dev holds some.
TEST(ReadLocalFolder, TellsEachEntryByItsOwnKind) {
  auto entries = read_local_folder("/dev");
  ASSERT_TRUE(entries) << entries.error().message;
  // Without this flag the test would pass even if /dev/null were not listed, since the checks in
  // the loop would then never run.
  bool found = false;
  for (const auto& entry : *entries) {
    if (entry.path == fs::path("/dev/null")) {
      found = true;
      EXPECT_EQ(entry.kind, LocalEntryKind::Device);
      EXPECT_TRUE(is_passed_over(entry.kind));
    }
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(is_passed_over(LocalEntryKind::File));
  EXPECT_FALSE(is_passed_over(LocalEntryKind::Folder));
}

TEST(WalkLocalTree, ALinkCycleEndsAndAnEmptyTreeGivesNothing) {
  TempDir base;
  fs::create_directories(base / "r" / "x");
  // From r/x the target ".." is r, so following the link would lead round through x/up/x/up
  // without end.
  fs::create_symlink("..", base / "r" / "x" / "up");
  auto tree = walk_local_tree(base / "r");
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->files.empty());
  EXPECT_EQ(tree->links.size(), 1u);
}

TEST(WalkLocalTree, AMissingRootIsAReadError) {
  TempDir base;
  auto tree = walk_local_tree(base / "missing");
  ASSERT_FALSE(tree);
  EXPECT_EQ(tree.error().kind, IoErrorKind::NotFound);
  EXPECT_NE(tree.error().message.find("read directory"), std::string::npos);
}

}  // namespace
}  // namespace zib::platform
