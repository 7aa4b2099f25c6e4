/*
 * Checks that a folder is created together with its missing parents, that the requested mode goes
 * to new folders only, and that a file in the way or an empty path is an error.
 */
#include "platform/fs/directory.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

using testkit::mode_of;
using testkit::TempDir;

TEST(EnsureDirectory, CreatesMissingParentsWithTheMode) {
  TempDir folder;
  const auto deep = folder / "a" / "b" / "c";
  ASSERT_TRUE(ensure_directory(deep, 0700));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  // The parents made on the way get the mode too, not just the last level.
  EXPECT_EQ(mode_of(folder / "a"), 0700u);
  EXPECT_EQ(mode_of(deep), 0700u);

  // Existing folders keep their mode; trailing separators and dots are fine.
  ::chmod((folder / "a").c_str(), 0755);
  ASSERT_TRUE(ensure_directory(folder.path() / "a" / "." / "b" / "", 0700));
  // The ".." leads back to "a", so the new folder is a/d.
  ASSERT_TRUE(ensure_directory(folder.path() / "a" / "b" / ".." / "d", 0700));
  // 0700 was asked for twice since the chmod, yet the existing folder keeps 0755.
  EXPECT_EQ(mode_of(folder / "a"), 0755u);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a" / "d"));
}

TEST(EnsureDirectory, SomethingElseInTheWayIsAnError) {
  TempDir folder;
  std::ofstream(folder / "file") << "x";
  // The file is first the target itself and then a parent of it.
  for (const auto& path : {folder / "file", folder.path() / "file" / "below"}) {
    auto result = ensure_directory(path, 0700);
    ASSERT_FALSE(result) << path;
    EXPECT_NE(result.error().message.find("file"), std::string::npos);
  }
  auto empty = ensure_directory("", 0700);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().kind, IoErrorKind::InvalidInput);
}

}  // namespace
}  // namespace zib::platform
