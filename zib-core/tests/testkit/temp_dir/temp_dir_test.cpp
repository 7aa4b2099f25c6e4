/*
 * Checks the temporary folder's life from creation to removal, and the file helpers against real
 * files inside such folders.
 */
#include "testkit/temp_dir/temp_dir.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

#include "testkit/temp_dir/file_helpers.hpp"

namespace zib::testkit {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, EachIsAFreshEmptyFolderUnderTheTemporaryFolder) {
  TempDir first;
  TempDir second;
  EXPECT_NE(first.path(), second.path());
  for (const TempDir* dir : {&first, &second}) {
    EXPECT_TRUE(fs::is_directory(dir->path()));
    EXPECT_EQ(dir->path().parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(dir->entries().empty());
  }
  EXPECT_EQ(first / "a/b", first.path() / "a" / "b");
}

TEST(TempDir, GoesAwayWithEverythingInIt) {
  // Declared outside the block so that the path can be checked after the folder's destructor has
  // run.
  fs::path kept;
  {
    TempDir dir;
    kept = dir.path();
    fs::create_directories(dir / "nested/deeper");
    write_file_text(dir / "nested/deeper/file", "x");
    ::chmod(dir.path().c_str(), 0);  // removal gives the owner its rights back first
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(FileHelpers, TextRoundTripsByteForByte) {
  TempDir dir;
  // The explicit length of 6 keeps the bytes after the embedded zero; without it the string would
  // end after "a".
  const std::string bytes("a\0b\r\n\xff", 6);
  write_file_text(dir / "data", bytes);
  EXPECT_EQ(read_file_text(dir / "data"), bytes);
  // Five bytes over six: a leftover byte would show that the old content was not cut off.
  write_file_text(dir / "data", "short");
  EXPECT_EQ(read_file_text(dir / "data"), "short");
  EXPECT_EQ(read_file_text(dir / "absent"), "");
}

TEST(FileHelpers, ModesAndNames) {
  TempDir dir;
  write_file_text(dir / "file", "");
  fs::create_directory(dir / "sub");
  ::chmod((dir / "file").c_str(), 0640);
  ::chmod((dir / "sub").c_str(), 0711);
  // The modes were set with chmod, so the umask has no say in them.
  EXPECT_EQ(mode_of(dir / "file"), 0640u);
  EXPECT_EQ(mode_of(dir / "sub"), 0711u);
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"file", "sub"}));
  EXPECT_EQ(dir.entries(), names_in(dir.path()));

  // Starts empty, so that the final check also proves that mode_of returned and gave 0.
  std::optional<unsigned> missing;
  // Catches the failure mode_of records, which would otherwise fail this test.
  EXPECT_NONFATAL_FAILURE(missing = mode_of(dir / "absent"), "cannot stat");
  EXPECT_EQ(missing, 0u);
}

}  // namespace
}  // namespace zib::testkit
