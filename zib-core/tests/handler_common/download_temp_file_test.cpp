/*
 * Checks downloads that are written to a temporary companion file and moved onto their destination
 * on commit. Creating the file also clears companions that ended processes left for the same
 * destination; the caller then writes through the descriptor and either commits, restarts or drops
 * the object. A drop or a failed commit removes the temporary file. Several downloads can share
 * one record of their folders, and a folder held open can be used in place of its path.
 */
#include "handler_common/download_temp_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "platform/fs/contained_directory.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

namespace fs = std::filesystem;

// With these two pieces the companions of a.txt are named ".a.txt.t-tmp-", then the process id, a
// dash and 16 hex digits.
constexpr TempFileNaming kNaming{".", ".t-tmp-"};

// Builds a name as another process would have left it for a.txt. The digits can be replaced to
// make a second name for the same process, or one that does not fit the pattern.
std::string companion_name(long pid, std::string_view digits = "0123456789abcdef") {
  return ".a.txt.t-tmp-" + std::to_string(pid) + "-" + std::string(digits);
}

// umask() reports the old mask only while setting a new one, so the mask is changed and put back
// at once. It belongs to the whole process: a file created by another thread in between would get
// the wrong bits.
mode_t process_umask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

TEST(DownloadTempFile, IsANewPrivateFileUnderAnUnguessableName) {
  testkit::TempDir dir;
  const fs::path destination = dir.path() / "a.txt";
  auto first = DownloadTempFile::create(destination, kNaming);
  // Two downloads to one destination may run at once, so each needs its own file.
  auto second = DownloadTempFile::create(destination, kNaming);
  ASSERT_TRUE(first && second);
  const std::regex shape("\\.a\\.txt\\.t-tmp-" + std::to_string(::getpid()) + "-[0-9a-f]{16}");
  EXPECT_TRUE(std::regex_match(first->path().filename().string(), shape)) << first->path();
  EXPECT_NE(first->path(), second->path());
  EXPECT_EQ(first->path().parent_path(), dir.path());
  // The file is readable by its owner alone until the commit sets the final bits.
  EXPECT_EQ(testkit::mode_of(first->path()), 0600u);
  ASSERT_EQ(::write(first->fd(), "partial", 7), 7);
  ASSERT_TRUE(first->restart());
  EXPECT_EQ(fs::file_size(first->path()), 0u);
  // An empty file restarts as it is; either way the next write lands at
  // its start.
  ASSERT_TRUE(first->restart());
  ASSERT_EQ(::write(first->fd(), "ab", 2), 2);
  ASSERT_TRUE(first->restart());
  ASSERT_EQ(::write(first->fd(), "c", 1), 1);
  // Had a restart emptied the file but left the write position at 2, the content would be two zero
  // bytes followed by "c".
  EXPECT_EQ(testkit::read_file_text(first->path()), "c");

  const fs::path gone = first->path();
  // Both ways of giving up are covered: an explicit discard here, and below the end of an object
  // that took over the file by a move.
  first->discard();
  EXPECT_FALSE(fs::exists(gone));
  { auto dropped = std::move(*second); }
  EXPECT_EQ(dir.entries(), std::set<std::string>{});
}

TEST(DownloadTempFile, CommitKeepsTheReplacedFilesPermissionBits) {
  testkit::TempDir dir;
  struct Case {
    std::optional<fs::perms> existing;  // none: no file to replace
    unsigned expected;
  };
  const auto owner_rw = fs::perms::owner_read | fs::perms::owner_write;
  // The third row adds up to 0704: read, write and execute for the owner, read for others. With
  // nothing to replace, the result is 0666 less the umask, so 0644 under a umask of 022.
  const std::vector<Case> cases = {
      {owner_rw, 0600u},
      {owner_rw | fs::perms::group_read, 0640u},
      {owner_rw | fs::perms::owner_exec | fs::perms::others_read, 0704u},
      {std::nullopt, 0666u & ~static_cast<unsigned>(process_umask())},
  };
  for (const Case& c : cases) {
    const fs::path destination = dir.path() / "out.bin";
    // Clears the previous row's result, so the row without an existing file really starts without
    // one.
    fs::remove(destination);
    if (c.existing) {
      testkit::write_file_text(destination, "old");
      fs::permissions(destination, *c.existing);
    }
    auto temp = DownloadTempFile::create(destination, kNaming);
    ASSERT_TRUE(temp);
    ASSERT_EQ(::write(temp->fd(), "new", 3), 3);
    ASSERT_TRUE(temp->commit());
    EXPECT_EQ(testkit::read_file_text(destination), "new");
    EXPECT_EQ(testkit::mode_of(destination), c.expected) << c.expected;
    EXPECT_EQ(dir.entries(), std::set<std::string>{"out.bin"});
  }
}

// Following the dangling link would create "elsewhere"; the final listing shows just out.bin. The
// new file gets the bits of a fresh one, as if nothing had been there.
TEST(DownloadTempFile, ALinkAtTheDestinationIsReplacedNeverFollowed) {
  testkit::TempDir dir;
  const fs::path destination = dir.path() / "out.bin";
  fs::create_symlink(dir.path() / "elsewhere", destination);  // dangling
  auto temp = DownloadTempFile::create(destination, kNaming);
  ASSERT_TRUE(temp);
  ASSERT_EQ(::write(temp->fd(), "new", 3), 3);
  ASSERT_TRUE(temp->commit());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(destination)));
  EXPECT_EQ(testkit::read_file_text(destination), "new");
  EXPECT_EQ(testkit::mode_of(destination), 0666u & ~static_cast<unsigned>(process_umask()));
  EXPECT_EQ(dir.entries(), std::set<std::string>{"out.bin"});
}

TEST(DownloadTempFile, AFailedRenameRemovesTheTemporaryFile) {
  testkit::TempDir dir;
  // A folder with content cannot be replaced by a file.
  fs::create_directories(dir.path() / "a");
  testkit::write_file_text(dir.path() / "a/b", "inside");
  auto temp = DownloadTempFile::create(dir.path() / "a", {"", ".zib-partial-"});
  ASSERT_TRUE(temp);
  EXPECT_FALSE(temp->commit());
  // The object is still alive at this point, so the failed commit itself must have removed the
  // file, not the destructor.
  EXPECT_EQ(dir.entries(), std::set<std::string>{"a"});
  EXPECT_EQ(testkit::read_file_text(dir.path() / "a/b"), "inside");
}

TEST(DownloadTempFile, TheNextRunRemovesOnlyTheFilesOfEndedRuns) {
  testkit::TempDir dir;
  // The owner's process id decides whether a companion is a leftover, so the test needs an id that
  // no longer belongs to a running process.
  const long dead = testkit::ended_process_id();
  const std::string leftover = companion_name(dead);
  testkit::write_file_text(dir.path() / leftover, "crashed run");
  testkit::write_file_text(dir.path() / "victim", "precious");
  const std::string linked = companion_name(dead, "fedcba9876543210");
  fs::create_symlink(dir.path() / "victim", dir.path() / linked);
  const std::set<std::string> kept = {
      linked,                                    // a link: never ours to remove
      companion_name(::getppid()),               // its owner still runs
      companion_name(dead, "not-hex-digits!!"),  // not a companion name
      ".b.txt.t-tmp-" + std::to_string(dead) + "-0123456789abcdef",  // another download
      "victim",
  };
  // Names that already exist are skipped, judged without following links: writing to the link
  // would overwrite the victim behind it.
  for (const auto& name : kept) {
    if (!fs::exists(fs::symlink_status(dir.path() / name))) testkit::write_file_text(dir.path() / name, "x");
  }

  // Creating the new file is what triggers the cleanup; nothing else is called before the listing
  // is compared.
  auto temp = DownloadTempFile::create(dir.path() / "a.txt", kNaming);
  ASSERT_TRUE(temp);
  std::set<std::string> expected = kept;
  expected.insert(temp->path().filename().string());
  EXPECT_EQ(dir.entries(), expected);
  EXPECT_EQ(testkit::read_file_text(dir.path() / "victim"), "precious");
}

TEST(DownloadTempFile, DownloadsSharingTheirFoldersEachRemoveTheirOwnLeftovers) {
  testkit::TempDir dir;
  const long dead = testkit::ended_process_id();
  const std::string dead_digits = "-0123456789abcdef";
  fs::create_directories(dir.path() / "sub");
  // Leftovers of two destinations in one folder and one in another; the
  // folder is read once for all the downloads into it.
  for (const std::string name : {".a.txt", ".b.txt", "sub/.c.txt", ".z.txt"}) {
    testkit::write_file_text(dir.path() / (name + ".t-tmp-" + std::to_string(dead) + dead_digits), "crashed run");
  }
  const std::string running = ".b.txt.t-tmp-" + std::to_string(::getppid()) + dead_digits;
  testkit::write_file_text(dir.path() / running, "still written");

  // One object serves all the downloads below and also supplies the mode for new files.
  CompanionFolders folders(kNaming);
  EXPECT_EQ(folders.new_file_mode(), 0666u & ~static_cast<unsigned>(process_umask()));
  // a.txt comes twice: its second download must cope with a leftover that the first has already
  // removed, and replace a finished file.
  for (const std::string destination : {"a.txt", "b.txt", "sub/c.txt", "a.txt"}) {
    auto temp = DownloadTempFile::create(dir.path() / destination, folders);
    ASSERT_TRUE(temp) << destination;
    ASSERT_EQ(::write(temp->fd(), "new", 3), 3);
    ASSERT_TRUE(temp->commit()) << destination;
  }
  // z.txt was not downloaded: its leftover waits for the download of it.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.txt", "b.txt", "sub", running,
                                                  ".z.txt.t-tmp-" + std::to_string(dead) + dead_digits}));
  EXPECT_EQ(testkit::read_file_text(dir.path() / "sub/c.txt"), "new");
  // One entry remains in the subfolder, the finished c.txt, so its leftover was removed there too.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "sub"), fs::directory_iterator()), 1);
}

// Given the destination's folder open, the file is created, written and
// moved into place through it: a folder swapped for a link meanwhile
// carries nothing out.
TEST(DownloadTempFile, WorksThroughTheHeldFolderNeverItsPath) {
  testkit::TempDir dir;
  const fs::path root = dir.path() / "D";
  fs::create_directories(dir.path() / "outside");
  auto folder = platform::ensure_directory_beneath(root, root / "sub");
  ASSERT_TRUE(folder);
  // The open folder follows the rename to "moved", while the old path now leads outside the root.
  fs::rename(root / "sub", root / "moved");
  fs::create_directory_symlink("../outside", root / "sub");
  // The path still names the destination, but the held folder decides where the file goes.
  auto temp = DownloadTempFile::create(root / "sub" / "f.txt", kNaming, *folder);
  ASSERT_TRUE(temp);
  ASSERT_EQ(::write(temp->fd(), "new", 3), 3);
  ASSERT_TRUE(temp->commit());
  EXPECT_EQ(testkit::read_file_text(root / "moved" / "f.txt"), "new");
  EXPECT_TRUE(testkit::names_in(dir.path() / "outside").empty());
}

// A name of up to 255 bytes has companion files though its own name and
// their endings would pass the limit: they take a hash of it instead.
TEST(DownloadTempFile, ALongNameTakesAShorterCompanionName) {
  testkit::TempDir dir;
  const std::string name(255, 'n');
  // Spelled out in full, the companion name would need 1 + 255 + 7 = 263 bytes before the process
  // id and digits are even added.
  auto temp = DownloadTempFile::create(dir.path() / name, kNaming);
  ASSERT_TRUE(temp);
  EXPECT_LE(temp->path().filename().native().size(), 255u);
  EXPECT_EQ(temp->path().parent_path(), dir.path());
  ASSERT_TRUE(temp->commit());
  EXPECT_EQ(dir.entries(), (std::set<std::string>{name}));
  // A short name keeps its readable form.
  EXPECT_EQ(companion_prefix(dir.path() / "a.txt", kNaming), ".a.txt.t-tmp-");
}

}  // namespace
}  // namespace zib::handler_common
