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

std::vector<std::string> relative(const std::vector<fs::path>& paths, const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& path : paths) out.push_back(path.lexically_relative(root).generic_string());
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
  fs::create_symlink("../../outside", root / "b" / "nested");
  fs::create_symlink("missing", root / "broken");
  fs::create_symlink("c", root / "inside-link");
  ::mkfifo((root / "fifo").c_str(), 0600);

  auto tree = walk_local_tree(root);
  ASSERT_TRUE(tree) << tree.error().message;
  EXPECT_EQ(relative(tree->files, root), (std::vector<std::string>{"a/3", "b/1", "b/deep/2", "c"}));
  EXPECT_EQ(relative(tree->links, root),
            (std::vector<std::string>{"b/nested", "broken", "fifo", "inside-link", "leak.txt", "leakdir"}));
  EXPECT_EQ(relative(tree->folders, root), (std::vector<std::string>{"a", "b", "b/deep"}));
}

TEST(WalkLocalTree, ALinkCycleEndsAndAnEmptyTreeGivesNothing) {
  TempDir base;
  fs::create_directories(base / "r" / "x");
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
