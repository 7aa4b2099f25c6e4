/*
 * Checks that read_file returns a file's content unchanged, whatever bytes it holds, and that its
 * errors name the path.
 */
#include "platform/fs/read_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

using testkit::TempDir;

TEST(ReadFile, ReturnsEveryByte) {
  TempDir folder;
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i % 256));
  // The length 3 is needed because a string built from the bare literal would stop at the zero
  // byte and hold just "a". The long text runs through all 256 byte values.
  for (const std::string& content : {std::string(), std::string("a\0b", 3), bytes}) {
    const auto path = folder / "data";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    auto read = read_file(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, content);
  }
}

TEST(ReadFile, ErrorsNameThePath) {
  TempDir folder;
  auto missing = read_file(folder / "absent");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
  EXPECT_NE(missing.error().message.find("absent"), std::string::npos);

  auto folder_read = read_file(folder.path());
  ASSERT_FALSE(folder_read);
  EXPECT_NE(folder_read.error().message.find(folder.path().string()), std::string::npos);
}

TEST(ReadFile, ReadsFilesWithoutAKnownSize) {
  // Files under /proc report a size of 0, so a reader that trusted the reported size would return
  // nothing here.
  auto read = read_file("/proc/self/status");
  ASSERT_TRUE(read);
  EXPECT_NE(read->find("Pid:"), std::string::npos);
}

}  // namespace
}  // namespace zib::platform
