#include "platform/fs/kept_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/fs/atomic_file.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

using testkit::TempDir;

// What is found under a kept file's name decides at once, for reading and
// for writing: a regular file is used; a FIFO (with no peer, whose open
// would otherwise wait for ever), a folder and a link are refused with
// the name; a missing file is NotFound unless it is created.
TEST(KeptFile, OpensOnlyRegularFilesAndNeverWaits) {
  TempDir dir;
  testkit::write_file_text(dir / "plain", "kept");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "plain", dir / "link");
  struct Case {
    std::string name;
    int flags;
    std::optional<std::string> refusal;  // none: opened
  };
  const std::vector<Case> cases = {
      {"plain", O_RDONLY, std::nullopt},
      {"plain", O_WRONLY | O_APPEND, std::nullopt},
      {"fifo", O_RDONLY, "not a regular file"},
      {"fifo", O_WRONLY | O_CREAT | O_TRUNC, "not a regular file"},
      {"fifo", O_RDWR, "not a regular file"},
      {"folder", O_RDONLY, "not a regular file"},
      {"link", O_RDONLY, "a symbolic link"},
      {"link", O_WRONLY | O_CREAT | O_TRUNC, "a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " flags " + std::to_string(c.flags));
    auto fd = open_kept_file(dir / c.name, c.flags);
    if (!c.refusal) {
      ASSERT_TRUE(fd) << fd.error().message;
      EXPECT_EQ(::fcntl(fd->get(), F_GETFL) & O_NONBLOCK, 0);
      continue;
    }
    ASSERT_FALSE(fd);
    EXPECT_EQ(fd.error().kind, IoErrorKind::InvalidInput);
    EXPECT_EQ(fd.error().message, "open " + (dir / c.name).string() + ": " + *c.refusal);
  }
  EXPECT_EQ(testkit::read_file_text(dir / "plain"), "kept");

  auto missing = read_kept_file(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
  auto created = open_kept_file(dir / "made", O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_TRUE(created);
  EXPECT_EQ(read_kept_file(dir / "plain").value_or(""), "kept");
}

// A killed writer's temporary file of a target goes; the file of a writer
// still at work, a link or a FIFO that only looks like one, and the
// temporary files of other targets stay.
TEST(KeptFile, AbandonedTemporaryFilesOfOneTargetAreRemoved) {
  TempDir dir;
  const auto target = dir / "cp-0123456789abcdef.json";
  testkit::write_file_text(target, "{}");
  const std::string left = ".cp-0123456789abcdef.json.00aa11bb22cc33dd.tmp";
  testkit::write_file_text(dir / left, "cut sh");
  testkit::write_file_text(dir / "victim", "keep");
  const std::string linked = ".cp-0123456789abcdef.json.1111111111111111.tmp";
  std::filesystem::create_symlink(dir / "victim", dir / linked);
  const std::string fifo = ".cp-0123456789abcdef.json.2222222222222222.tmp";
  ASSERT_EQ(::mkfifo((dir / fifo).c_str(), 0600), 0);
  const std::vector<std::string> unrelated = {
      ".cp-fedcba9876543210.json.00aa11bb22cc33dd.tmp",  // another checkpoint's
      ".cp-0123456789abcdef.json.00AA11BB22CC33DD.tmp",  // not a name a writer makes
      ".cp-0123456789abcdef.json.00aa11bb22cc33.tmp",
      "cp-0123456789abcdef.json.00aa11bb22cc33dd.tmp",
  };
  for (const auto& name : unrelated) testkit::write_file_text(dir / name, "x");

  auto live = AtomicFileWriter::create(target, FileSecrecy::Secret);
  ASSERT_TRUE(live);
  ASSERT_TRUE(live->write("in progress"));
  remove_abandoned_temporaries(target);

  std::set<std::string> expected = {target.filename().string(), "victim", linked, fifo};
  expected.insert(unrelated.begin(), unrelated.end());
  std::set<std::string> found = dir.entries();
  EXPECT_EQ(found.size(), expected.size() + 1) << "the live writer's file is kept";
  for (const auto& name : expected) EXPECT_EQ(found.count(name), 1u) << name;
  EXPECT_EQ(found.count(left), 0u);
  EXPECT_EQ(testkit::read_file_text(dir / "victim"), "keep");

  ASSERT_TRUE(live->commit());
  EXPECT_EQ(testkit::read_file_text(target), "in progress");
}

}  // namespace
}  // namespace zib::platform
