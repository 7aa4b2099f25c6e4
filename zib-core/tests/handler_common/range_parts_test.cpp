/*
 * Checks how a download is cut into numbered ranges, how the files of those ranges get their
 * names, and how the parts are joined into one output. The plan gives the numbers and the base
 * path gives the prefix; together they form the part names that the assembler looks up. The rest
 * covers the checksum and length checks with their exact messages, and the identity of a local
 * file, which must not depend on the path used to reach it.
 */
#include "handler_common/range_parts.hpp"

#include <gtest/gtest.h>

#include "handler_common/integrity.hpp"
#include "handler_common/local_file_identity.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

TEST(RangeParts, PlansNamesAndStableHashes) {
  // An empty file needs no range at all. For 40 bytes in steps of 16 the offsets are 0, 16 and 32,
  // and the last range takes the remaining 40 - 32 = 8 bytes.
  EXPECT_EQ(plan_range_parts(0, 16), std::vector<RangePart>{});
  EXPECT_EQ(plan_range_parts(40, 16),
            (std::vector<RangePart>{{1, 0, 16}, {2, 16, 16}, {3, 32, 8}}));

  const auto base = range_base_path("/data/video.mp4", "kelmor://i/s/v.mp4", 100, ".kelmor-range-");
  EXPECT_EQ(base.parent_path(), std::filesystem::path("/data"));
  const std::string name = base.filename().string();
  ASSERT_EQ(name.size(), std::string("video.mp4.kelmor-range-").size() + 16);
  EXPECT_TRUE(name.starts_with("video.mp4.kelmor-range-"));
  EXPECT_EQ(range_part_path(base, 2), base.string() + ".part-2");
  EXPECT_EQ(base, range_base_path("/data/video.mp4", "kelmor://i/s/v.mp4", 100, ".kelmor-range-"));
  // A changed size or source must lead to another base, or the parts of one download could be
  // taken for those of another.
  EXPECT_NE(base, range_base_path("/data/video.mp4", "kelmor://i/s/v.mp4", 101, ".kelmor-range-"));
  EXPECT_NE(base, range_base_path("/data/video.mp4", "kelmor://i/s/w.mp4", 100, ".kelmor-range-"));
  // A destination ending in a slash has no file name, so `download` stands in for it.
  EXPECT_TRUE(range_base_path("/data/", "s", 1, ".r-").filename().string().starts_with("download.r-"));
}

TEST(RangeParts, AssemblesInOrderAndStopsAtAMissingPart) {
  testkit::TempDir dir;
  const auto base = dir / "out.bin.kelmor-range-0000000000000001";
  testkit::write_file_text(range_part_path(base, 1), "ab");
  testkit::write_file_text(range_part_path(base, 2), "cd");
  const std::vector<RangePart> parts = {{1, 0, 2}, {2, 2, 2}};
  ASSERT_TRUE(assemble_range_parts(base, dir / "out.bin", parts));
  EXPECT_EQ(testkit::read_file_text(dir / "out.bin"), "abcd");

  // Part 3 has no file. Parts are appended as they are reached, so the output already holds part 1
  // when the join fails.
  const std::vector<RangePart> with_gap = {{1, 0, 2}, {3, 4, 2}};
  auto failed = assemble_range_parts(base, dir / "gap.bin", with_gap);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().variant(), agent::CliErrorVariant::Io);
  EXPECT_EQ(testkit::read_file_text(dir / "gap.bin"), "ab");
}

TEST(Integrity, LengthAndCrcChecks) {
  EXPECT_EQ(crc64_checksum("123456789"), 0x995DC9BBDF1939FAull);
  EXPECT_EQ(crc64_checksum(""), 0u);

  // The first argument is the remote value and the second the local one; a remote value of 0
  // passes whatever the local one is.
  EXPECT_TRUE(check_crc64(0, 42, "stdin upload"));
  EXPECT_TRUE(check_crc64(42, 42, "stdin upload"));
  auto mismatch = check_crc64(41, 42, "stdin upload part");
  ASSERT_FALSE(mismatch);
  EXPECT_EQ(mismatch.error().variant(), agent::CliErrorVariant::TransferFailed);
  EXPECT_EQ(*mismatch.error().text(), "stdin upload part CRC64 mismatch: local=42, remote=41");

  EXPECT_TRUE(check_download_length("/x", 3, 3));
  auto short_read = check_download_length("/x/a.txt", 5, 3);
  ASSERT_FALSE(short_read);
  EXPECT_EQ(*short_read.error().text(), "download length mismatch for '/x/a.txt': expected=5, actual=3");
}

TEST(LocalFileIdentity, CanonicalPathSizeAndTime) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "a.txt", "hello");
  std::filesystem::create_symlink(dir / "a.txt", dir / "link");
  auto direct = local_file_identity(dir / "a.txt");
  auto through_link = local_file_identity(dir / "sub" / ".." / "link");
  std::filesystem::create_directory(dir / "sub");
  // On POSIX a path through `sub/..` resolves only while `sub` exists, so the identity is taken
  // again here.
  through_link = local_file_identity(dir / "sub" / ".." / "link");
  ASSERT_TRUE(direct);
  ASSERT_TRUE(through_link);
  EXPECT_EQ(*direct, *through_link);
  EXPECT_EQ(direct->size, 5u);
  // A full hour back makes the change visible however coarse the file system's timestamps are.
  std::filesystem::last_write_time(
      dir / "a.txt", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_NE(local_file_identity(dir / "a.txt")->mtime_nanos, direct->mtime_nanos);
  EXPECT_FALSE(local_file_identity(dir / "missing"));
}

}  // namespace
}  // namespace zib::handler_common
