/*
 * Checks that a file is replaced whole or not at all, both by the single call and by the writer
 * that takes chunks and then commits. New content goes to a temporary file beside the target and
 * takes its name at the end. The tests therefore look at the target's content and also at the
 * folder's entries, where a forgotten temporary file would show as an extra name. Failures are
 * provoked at different stages, from a missing folder through a write cut short to the final
 * rename. The last test runs writers and a reader at once.
 */
#include "platform/fs/atomic_file.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/read_file.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "testkit/unprivileged/unprivileged_check.hpp"

namespace zib::platform {
namespace {

using testkit::mode_of;
using testkit::TempDir;

// A failed read also gives an empty string, so where "" is expected the folder listing has to
// prove that the file exists.
std::string read_or_empty(const std::filesystem::path& path) {
  auto content = read_file(path);
  return content ? *content : std::string();
}

// Sets the umask for one test and puts the old one back.
class UmaskGuard {
 public:
  // umask() sets the new mask and returns the old one in a single call. The mask belongs to the
  // whole process, not to one thread.
  explicit UmaskGuard(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(AtomicFile, CreatesAndReplacesLeavingOnlyTheTarget) {
  TempDir folder;
  const auto target = folder / "credentials.toml";
  // The odd 17 bytes keep the size off any round buffer size, so the last piece written is a
  // partial one.
  const std::string big(3 * 1024 * 1024 + 17, 'x');

  struct Step {
    std::string contents;
  };
  // The order makes the target grow, become empty, grow large and shrink to 10 bytes, so a tail
  // left over from longer content would be seen.
  for (const Step& step : {Step{"first\n"}, Step{"second, longer\n"}, Step{""}, Step{big},
                           Step{std::string("nul\0inside", 10)}}) {
    ASSERT_TRUE(write_file_atomically(target, step.contents, FileSecrecy::Public));
    EXPECT_EQ(read_or_empty(target), step.contents);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"credentials.toml"});
  }
}

TEST(AtomicFile, ModesFollowSecrecy) {
  // The expected modes depend on the mask, so it is fixed here: 0666 without 022 is 0644.
  UmaskGuard umask(022);
  TempDir folder;
  const auto target = folder / "file";

  ASSERT_TRUE(write_file_atomically(target, "open", FileSecrecy::Public));
  EXPECT_EQ(mode_of(target), 0644u);
  // The target has mode 0644 at this point. The new mode must come from the secrecy asked for and
  // not from the file being replaced.
  ASSERT_TRUE(write_file_atomically(target, "hidden", FileSecrecy::Secret));
  EXPECT_EQ(mode_of(target), 0600u);

  // A public file still respects a stricter mask: 0666 without 077 is 0600. This guard is
  // destroyed before the outer one, so the masks are put back in the right order.
  UmaskGuard strict(077);
  ASSERT_TRUE(write_file_atomically(target, "open again", FileSecrecy::Public));
  EXPECT_EQ(mode_of(target), 0600u);
}

TEST(AtomicFile, FailuresLeaveTheTargetAndNoTemporaryFile) {
  TempDir folder;

  // The target is a folder: the final rename fails.
  const auto occupied = folder / "occupied";
  std::filesystem::create_directory(occupied);
  // The inner folder makes the target non-empty and later shows that nothing in it was touched.
  std::filesystem::create_directory(occupied / "inside");
  auto result = write_file_atomically(occupied, "data", FileSecrecy::Public);
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
  EXPECT_EQ(folder.entries(), std::set<std::string>{"occupied"});

  // The folder does not exist.
  result = write_file_atomically(folder / "missing" / "file", "data", FileSecrecy::Public);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::NotFound);
  EXPECT_NE(result.error().message.find("missing"), std::string::npos);

  // A path that names no file.
  result = write_file_atomically(folder.path() / "", "data", FileSecrecy::Public);
  // Appending "" leaves a trailing separator, so the path has no file name.
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::InvalidInput);
  EXPECT_EQ(folder.entries(), std::set<std::string>{"occupied"});
}

TEST(AtomicFile, ReadOnlyFolderKeepsTheOldFile) {
  // Root writes into read-only folders: the check runs as an unprivileged user.
  EXPECT_EXIT(testkit::exit_with_unprivileged_check([]() -> std::optional<std::string> {
                // The check returns nothing on success, or else a text telling what went wrong
                // first.
                TempDir folder;
                const auto target = folder / "config.toml";
                if (!write_file_atomically(target, "old", FileSecrecy::Public)) return "the first write failed";
                // Read and execute permission still let the folder be listed and its files opened,
                // but without write permission no entry can be created or renamed in it.
                std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
                auto result = write_file_atomically(target, "new", FileSecrecy::Public);
                if (result) return "a write into a read-only folder succeeded";
                if (result.error().kind != IoErrorKind::PermissionDenied) return "not a permission error";
                if (read_or_empty(target) != "old") return "the old file changed";
                if (folder.entries() != std::set<std::string>{"config.toml"}) return "a temporary file was left";
                return std::nullopt;
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST(AtomicFile, WriteFailingHalfwayKeepsTheOldFile) {
  TempDir folder;
  const auto target = folder / "config.toml";
  ASSERT_TRUE(write_file_atomically(target, "old content", FileSecrecy::Public));

  // In a child process, a file size limit makes the write fail after 4 KiB;
  // this works for root too.
  auto write_under_size_limit = [&] {
    // By default SIGXFSZ ends the process at the limit. Once it is ignored, the write returns an
    // error and the clean-up can run.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto result = write_file_atomically(target, std::string(1 << 20, 'n'), FileSecrecy::Public);
    // The exit code is turned round: 0 means that the write failed as wanted. _Exit runs no exit
    // handlers, which belong to the parent test process.
    std::_Exit(result ? 1 : 0);
  };
  EXPECT_EXIT(write_under_size_limit(), ::testing::ExitedWithCode(0), "");
  // The limit and the ignored signal stayed in the child, but the folder is shared, so the parent
  // sees what the child left behind.
  EXPECT_EQ(read_or_empty(target), "old content");
  EXPECT_EQ(folder.entries(), std::set<std::string>{"config.toml"});
}

TEST(AtomicFile, StreamingWriterCommitsOrCleansUp) {
  TempDir folder;
  const auto target = folder / "download.bin";
  ASSERT_TRUE(write_file_atomically(target, "previous", FileSecrecy::Public));

  {
    // This writer goes out of scope without a commit, so its destructor has to remove the
    // temporary file.
    auto writer = AtomicFileWriter::create(target, FileSecrecy::Public);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write("partial"));
    EXPECT_EQ(folder.entries().size(), 2u);  // the target and the temporary file
  }
  EXPECT_EQ(read_or_empty(target), "previous");
  EXPECT_EQ(folder.entries(), std::set<std::string>{"download.bin"});

  auto writer = AtomicFileWriter::create(target, FileSecrecy::Secret);
  ASSERT_TRUE(writer);
  // An empty chunk is a valid write that adds nothing.
  for (const char* chunk : {"one ", "two ", "", "three"}) ASSERT_TRUE(writer->write(chunk));
  // Until the commit, a reader of the target gets the old content.
  EXPECT_EQ(read_or_empty(target), "previous");
  ASSERT_TRUE(writer->commit());
  EXPECT_EQ(read_or_empty(target), "one two three");
  EXPECT_EQ(mode_of(target), 0600u);

  // A committed writer refuses further use, and moving it does not undo it.
  EXPECT_EQ(writer->write("more").error().kind, IoErrorKind::InvalidInput);
  EXPECT_FALSE(writer->commit());
  // The committed state must move along with the writer. Otherwise the new owner could commit
  // again or clean up a file that is already in place.
  auto moved = std::move(*writer);
  EXPECT_FALSE(moved.commit());
  EXPECT_EQ(read_or_empty(target), "one two three");
  EXPECT_EQ(folder.entries(), std::set<std::string>{"download.bin"});
}

TEST(AtomicFile, MovedWriterKeepsOneOwnerOfTheTemporaryFile) {
  TempDir folder;
  const auto target = folder / "file";
  auto created = AtomicFileWriter::create(target, FileSecrecy::Public);
  ASSERT_TRUE(created);
  ASSERT_TRUE(created->write("abc"));
  // The moved-from writer lives on until the end of the test and must not touch the temporary file
  // it gave away.
  AtomicFileWriter owner = std::move(*created);
  ASSERT_TRUE(owner.write("def"));
  ASSERT_TRUE(owner.commit());
  EXPECT_EQ(read_or_empty(target), "abcdef");

  // Assigning over an open writer abandons its temporary file.
  auto first = AtomicFileWriter::create(folder / "a", FileSecrecy::Public);
  auto second = AtomicFileWriter::create(folder / "b", FileSecrecy::Public);
  ASSERT_TRUE(first && second);
  *first = std::move(*second);
  // The first writer now owns the temporary file meant for "b". The commit creates an empty "b",
  // and "a" never appears.
  ASSERT_TRUE(first->commit());
  EXPECT_EQ(folder.entries(), (std::set<std::string>{"b", "file"}));
}

TEST(AtomicFile, ConcurrentWritersNeverMixAndReadersNeverMissTheFile) {
  TempDir folder;
  const auto target = folder / "shared";
  constexpr std::size_t kSize = 256 * 1024;
  // The target has to exist before the reader starts, because a missing file counts as a bad read.
  ASSERT_TRUE(write_file_atomically(target, std::string(kSize, '0'), FileSecrecy::Public));

  std::atomic<bool> done{false};
  std::atomic<int> bad_reads{0};
  std::thread reader([&] {
    while (!done) {
      auto content = read_file(target);
      // Each writer fills the file with one letter, so a good read has the full size and a single
      // repeated character. The size is tested first, which guarantees that there is a character
      // at index 0.
      if (!content || content->size() != kSize ||
          content->find_first_not_of((*content)[0]) != std::string::npos) {
        ++bad_reads;
      }
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int w = 0; w < 4; ++w) {
    // w is captured by value because the loop changes it while the threads run.
    writers.emplace_back([&, w] {
      const std::string content(kSize, static_cast<char>('a' + w));
      for (int round = 0; round < 15; ++round) {
        if (!write_file_atomically(target, content, FileSecrecy::Public)) ++failures;
      }
    });
  }
  // The writers finish before done is set, so the reader keeps checking through all 60
  // replacements.
  for (auto& writer : writers) writer.join();
  done = true;
  reader.join();

  EXPECT_EQ(failures, 0);
  EXPECT_EQ(bad_reads, 0);
  const auto final_content = read_or_empty(target);
  ASSERT_EQ(final_content.size(), kSize);
  // Any of the writers may have come last. Only a mixture of two would be wrong.
  EXPECT_EQ(final_content.find_first_not_of(final_content[0]), std::string::npos);
  EXPECT_EQ(folder.entries(), std::set<std::string>{"shared"});
}

}  // namespace
}  // namespace zib::platform
