/*
 * Checks read_regular_file, which reads a regular file up to a size limit given by the caller and
 * refuses other things with a fitting error kind. The refusals run from one table, each row giving
 * a path, how links are treated, and the kind and part of the message expected.
 */
#include "platform/fs/regular_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

using testkit::TempDir;

TEST(ReadRegularFile, ReadsRegularFilesUpToTheLimit) {
  TempDir folder;
  const auto path = folder / "config.toml";
  std::ofstream(path, std::ios::binary) << "k = 1\n";
  // The text is exactly 6 bytes with its newline, so this shows that a file as large as the limit
  // is still read.
  auto read = read_regular_file(path, 6);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, "k = 1\n");

  std::filesystem::create_symlink(path, folder / "link");
  // The links argument is left out, and by default a link is followed to its file.
  auto through_link = read_regular_file(folder / "link", 6);
  ASSERT_TRUE(through_link);
  EXPECT_EQ(*through_link, "k = 1\n");
}

TEST(ReadRegularFile, RefusesWhatIsNotASaneRegularFile) {
  TempDir folder;
  const auto big = folder / "big";
  std::ofstream(big, std::ios::binary) << std::string(100, 'x');
  // No process writes to this FIFO, so a blocking open for reading would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(big, folder / "link");

  struct Case {
    const char* name;
    std::filesystem::path path;
    FileLinks links;
    IoErrorKind kind;
    const char* text;
  };
  const Case cases[] = {
      {"larger than the limit", big, FileLinks::Follow, IoErrorKind::InvalidData, "larger than"},
      {"endless device", "/dev/zero", FileLinks::Follow, IoErrorKind::InvalidInput,
       "not a regular file"},
      {"fifo without a writer", folder / "fifo", FileLinks::Follow, IoErrorKind::InvalidInput,
       "not a regular file"},
      {"folder", folder.path(), FileLinks::Follow, IoErrorKind::InvalidInput, "Is a directory"},
      {"link when links are refused", folder / "link", FileLinks::Refuse, IoErrorKind::InvalidInput,
       "symbolic link"},
      {"missing", folder / "absent", FileLinks::Follow, IoErrorKind::NotFound, "absent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit of 10 is below the 100 bytes of big. The refused link leads to that same file, yet
    // its row expects InvalidInput, so the link is reported rather than the size.
    auto read = read_regular_file(c.path, 10, c.links);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, c.kind);
    EXPECT_NE(read.error().message.find(c.text), std::string::npos) << read.error().message;
  }
}

}  // namespace
}  // namespace zib::platform
