#include "handler_common/range_data_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/checksum/crc64.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/fs/unique_fd.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

namespace fs = std::filesystem;

std::string range_data_bytes(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 97 + i / 5) & 0xff);
  return data;
}

// A download of `content` in ranges of 10 bytes into `dir`, fetched from
// memory; ranges listed in `failing` fail once the fetch reaches them.
struct RangedDownloadBench {
  explicit RangedDownloadBench(const fs::path& dir, std::string bytes) : content(std::move(bytes)) {
    base = dir / "out.bin.r-1234";
    job.files = {range_data_path(base), [this](std::uint32_t n) { return range_part_path(base, n); }};
    job.destination = dir / "out.bin";
    job.size = content.size();
    job.concurrency = 2;
    job.crc64 = platform::crc64(content);
    job.label = "mem://out.bin";
    job.crc_mismatch_prefix = "download CRC64 mismatch for 'mem://out.bin': ";
    parts = plan_range_parts(content.size(), 10);
  }

  platform::Expected<std::uint32_t, agent::CliError> run() {
    using Crc = platform::Expected<std::uint64_t, agent::CliError>;
    return run_ranged_download(job, parts, [this](const RangePart& part, RangeWriter& writer) -> Crc {
      ++fetches;
      if (failing.contains(part.number)) {
        return platform::Unexpected(agent::CliError::transfer_failed("range " + std::to_string(part.number) + " cut"));
      }
      // A first attempt cut short, then the whole range: the writer starts over.
      writer.restart();
      (void)writer.write("garbage");
      writer.restart();
      const std::string_view bytes = std::string_view(content).substr(part.offset, part.length);
      for (const std::string_view piece : {bytes.substr(0, 3), bytes.substr(3)}) {
        if (auto written = writer.write(piece); !written) return platform::Unexpected(std::move(written).error());
      }
      return writer.finish();
    });
  }

  std::string content;
  fs::path base;
  RangedDownloadJob job;
  std::vector<RangePart> parts;
  std::set<std::uint32_t> failing;
  std::atomic<int> fetches{0};
};

TEST(RangeDataFile, WritesRangesInPlaceAndRenamesTheVerifiedFile) {
  testkit::TempDir dir;
  testkit::write_file_text(dir.path() / "out.bin", "old");
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  auto done = bench.run();
  ASSERT_TRUE(done) << *done.error().text();
  EXPECT_EQ(*done, 10u);
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), bench.content);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
}

TEST(RangeDataFile, AFailureKeepsFinishedRangesAndARerunFetchesOnlyTheRest) {
  testkit::TempDir dir;
  testkit::write_file_text(dir.path() / "out.bin", "old");
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  bench.job.concurrency = 1;
  bench.failing = {4};
  ASSERT_FALSE(bench.run());
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), "old");
  for (std::uint32_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(testkit::read_file_text(range_part_path(bench.base, n)),
              std::to_string(platform::crc64(bench.content.substr((n - 1) * 10, 10))));
  }
  EXPECT_FALSE(fs::exists(range_part_path(bench.base, 4)));
  EXPECT_EQ(fs::file_size(bench.job.files.data), bench.content.size());

  bench.failing.clear();
  bench.fetches = 0;
  auto resumed = bench.run();
  ASSERT_TRUE(resumed);
  EXPECT_EQ(*resumed, 7u);
  EXPECT_EQ(bench.fetches.load(), 7);
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), bench.content);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
}

// The markers of an earlier run vouch for bytes that anything may have
// changed since: a range whose bytes on disk no longer give its marker's
// CRC-64 is fetched again, so the file ends right even when the service
// gives no CRC-64 to check the whole against.
TEST(RangeDataFile, ARerunFetchesAgainARangeWhoseBytesChangedOnDisk) {
  for (const bool listed_crc : {true, false}) {
    SCOPED_TRACE(listed_crc ? "with the listed CRC-64" : "without a listed CRC-64");
    testkit::TempDir dir;
    RangedDownloadBench bench(dir.path(), range_data_bytes(95));
    if (!listed_crc) bench.job.crc64.reset();
    bench.job.concurrency = 1;
    bench.failing = {4};
    ASSERT_FALSE(bench.run());
    {
      // Overwrite two bytes of range 2 in place.
      platform::UniqueFd fd(::open(bench.job.files.data.c_str(), O_WRONLY | O_CLOEXEC));
      ASSERT_TRUE(fd.valid());
      ASSERT_EQ(::pwrite(fd.get(), "!!", 2, 13), 2);
    }
    bench.failing.clear();
    bench.fetches = 0;
    auto resumed = bench.run();
    ASSERT_TRUE(resumed) << agent::fmt_cli_error(resumed.error());
    EXPECT_EQ(*resumed, 8u);
    EXPECT_EQ(bench.fetches.load(), 8) << "ranges 1 and 3 kept, range 2 fetched again with 4 to 10";
    EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), bench.content);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
  }
}

TEST(RangeDataFile, MarkersBesideADataFileOfAnotherSizeAreDropped) {
  testkit::TempDir dir;
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  // A marker claims range 1, but the data file is not this download's.
  testkit::write_file_text(range_part_path(bench.base, 1), "12345");
  testkit::write_file_text(bench.job.files.data, "short");
  auto done = bench.run();
  ASSERT_TRUE(done);
  EXPECT_EQ(*done, 10u);
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), bench.content);
}

TEST(RangeDataFile, ACrcMismatchRemovesItsFilesAndKeepsTheOldFile) {
  testkit::TempDir dir;
  testkit::write_file_text(dir.path() / "out.bin", "old");
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  bench.job.crc64 = *bench.job.crc64 ^ 1;
  auto failed = bench.run();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().variant(), agent::CliErrorVariant::TransferFailed);
  EXPECT_EQ(*failed.error().text(), "download CRC64 mismatch for 'mem://out.bin': local=" +
                                        std::to_string(platform::crc64(bench.content)) +
                                        ", remote=" + std::to_string(platform::crc64(bench.content) ^ 1));
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), "old");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
}

// A failed download keeps its data file only when a finished range is in
// it, and then tells where; with none there is nothing to resume.
TEST(RangeDataFile, AFailureKeepsTheDataFileOnlyWithAFinishedRange) {
  struct Case {
    std::uint32_t failing;
    std::uint64_t held;  // 0: nothing kept
  };
  for (const Case c : {Case{4, 30}, Case{1, 0}}) {
    SCOPED_TRACE(c.failing);
    testkit::TempDir dir;
    RangedDownloadBench bench(dir.path(), range_data_bytes(95));
    bench.job.concurrency = 1;
    bench.failing = {c.failing};
    std::vector<std::pair<fs::path, std::uint64_t>> kept;
    bench.job.on_kept = [&kept](const fs::path& data, std::uint64_t held) { kept.emplace_back(data, held); };
    ASSERT_FALSE(bench.run());
    if (c.held > 0) {
      EXPECT_EQ(kept, (std::vector<std::pair<fs::path, std::uint64_t>>{{bench.job.files.data, c.held}}));
      EXPECT_TRUE(fs::exists(bench.job.files.data));
    } else {
      EXPECT_TRUE(kept.empty());
      EXPECT_TRUE(dir.entries().empty());
    }
  }
}

// Ranges that together miss the listed CRC-64 are fetched again, as many
// times as the job allows, each round shown from what is held; a spoiled
// range that comes right on a later round makes the file.
TEST(RangeDataFile, RangesThatMissTheCrcAreFetchedAgainWithinTheRetries) {
  testkit::TempDir dir;
  testkit::write_file_text(dir.path() / "out.bin", "old");
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  bench.job.crc_retries = 2;
  std::vector<std::uint64_t> rounds;
  const std::string good = bench.content;
  bench.content[42] ^= 0x01;  // range 5 comes in spoiled on the first round
  bench.job.on_round = [&](std::uint64_t held) {
    if (!rounds.empty()) bench.content = good;
    rounds.push_back(held);
  };
  auto done = bench.run();
  ASSERT_TRUE(done) << *done.error().text();
  EXPECT_EQ(rounds, (std::vector<std::uint64_t>{0, 0}));
  EXPECT_EQ(bench.fetches.load(), 20);
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), good);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));

  // A CRC-64 that never matches fails after the last round.
  RangedDownloadBench wrong(dir.path(), range_data_bytes(95));
  wrong.job.crc_retries = 2;
  wrong.job.crc64 = *wrong.job.crc64 ^ 1;
  ASSERT_FALSE(wrong.run());
  EXPECT_EQ(wrong.fetches.load(), 30);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
}

// Before each new round the job's back-off is waited out, never after the
// last one; a wait cut short by a shutdown request ends the retries with the
// mismatch, and nothing of the download is left behind.
TEST(RangeDataFile, CrcRetriesWaitTheBackOffAndStopWhenTheWaitIsCut) {
  struct Case {
    std::string name;
    std::optional<std::uint32_t> cut_at;  // the attempt whose wait a shutdown cuts
    std::vector<std::uint32_t> waits;
    int fetches;
  };
  const std::vector<Case> cases = {
      {"every retry waits", std::nullopt, {0, 1}, 30},
      {"cut on the first wait", 0, {0}, 10},
      {"cut on the second wait", 1, {0, 1}, 20},
  };
  for (const auto& c : cases) {
    testkit::TempDir dir;
    RangedDownloadBench bench(dir.path(), range_data_bytes(95));
    bench.job.crc_retries = 2;
    bench.job.crc64 = *bench.job.crc64 ^ 1;
    std::vector<std::uint32_t> waits;
    bench.job.crc_retry_wait = [&](std::uint32_t attempt) {
      waits.push_back(attempt);
      return c.cut_at == attempt;
    };
    auto done = bench.run();
    ASSERT_FALSE(done) << c.name;
    EXPECT_TRUE(done.error().text()->starts_with(bench.job.crc_mismatch_prefix)) << c.name;
    EXPECT_EQ(waits, c.waits) << c.name;
    EXPECT_EQ(bench.fetches.load(), c.fetches) << c.name;
    EXPECT_TRUE(dir.entries().empty()) << c.name;
  }
}

// Exits 0 when, after a shutdown request, ranges that miss the CRC-64 are
// not fetched again and no back-off is waited.
[[noreturn]] void expect_no_crc_retry_after_shutdown() {
  auto fail = [](int code) { std::_Exit(code); };
  if (!platform::install_shutdown_handlers()) fail(1);
  std::raise(SIGINT);
  if (!platform::wait_for_shutdown(std::chrono::seconds(60))) fail(2);
  testkit::TempDir dir;
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  bench.job.crc_retries = 2;
  bench.job.crc64 = *bench.job.crc64 ^ 1;
  int waits = 0;
  bench.job.crc_retry_wait = [&](std::uint32_t) {
    ++waits;
    return false;
  };
  if (bench.run()) fail(3);
  if (waits != 0) fail(4);
  if (bench.fetches.load() != 10) fail(5);
  std::_Exit(0);
}

// The shutdown handlers are process-wide and cannot be taken back: the case
// runs in a process of its own.
TEST(RangeDataFile, NoCrcRetryAfterAShutdownRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(expect_no_crc_retry_after_shutdown(), ::testing::ExitedWithCode(0), "");
}

// Links planted under the names of a download's files never redirect a
// write: a linked data file is refused before anything is fetched, a linked
// marker is replaced, never written through, and never trusted.
TEST(RangeDataFile, PlantedLinksAreNeverFollowed) {
  testkit::TempDir dir;
  const fs::path victim = dir.path() / "victim";
  testkit::write_file_text(victim, "precious");
  {
    RangedDownloadBench bench(dir.path(), range_data_bytes(95));
    fs::create_symlink(victim, bench.job.files.data);
    auto refused = bench.run();
    ASSERT_FALSE(refused);
    EXPECT_EQ(bench.fetches.load(), 0);
    EXPECT_EQ(testkit::read_file_text(victim), "precious");
    EXPECT_FALSE(fs::exists(dir.path() / "out.bin"));
    fs::remove(bench.job.files.data);
  }
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  fs::create_symlink(victim, range_part_path(bench.base, 1));
  auto done = bench.run();
  ASSERT_TRUE(done) << *done.error().text();
  EXPECT_EQ(*done, 10u);
  EXPECT_EQ(testkit::read_file_text(victim), "precious");
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), bench.content);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin", "victim"}));
}

// A data file taken up for resume must be a regular file with one name; a
// hard link to another file is not resumed into.
TEST(RangeDataFile, AHardLinkedDataFileIsRefused) {
  testkit::TempDir dir;
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  testkit::write_file_text(dir.path() / "other", std::string(95, 'x'));
  fs::create_hard_link(dir.path() / "other", bench.job.files.data);
  ASSERT_FALSE(bench.run());
  EXPECT_EQ(testkit::read_file_text(dir.path() / "other"), std::string(95, 'x'));
}

// The finished file keeps the permission bits of the file it replaces.
TEST(RangeDataFile, TheReplacedFileKeepsItsPermissionBits) {
  testkit::TempDir dir;
  testkit::write_file_text(dir.path() / "out.bin", "old");
  fs::permissions(dir.path() / "out.bin", fs::perms::owner_read | fs::perms::owner_write);
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  ASSERT_TRUE(bench.run());
  EXPECT_EQ(testkit::read_file_text(dir.path() / "out.bin"), bench.content);
  EXPECT_EQ(testkit::mode_of(dir.path() / "out.bin"), 0600u);
}

TEST(RangeDataFile, ASizeTheFolderCannotHoldIsRefusedBeforeAnyFileIsMade) {
  testkit::TempDir dir;
  RangedDownloadBench bench(dir.path(), range_data_bytes(95));
  EXPECT_TRUE(check_room_for_ranged_download(bench.job));
  for (const std::uint64_t size : {std::uint64_t{1} << 62, std::uint64_t{1} << 63, UINT64_MAX}) {
    bench.job.size = size;
    auto refused = check_room_for_ranged_download(bench.job);
    ASSERT_FALSE(refused);
    const std::string message = agent::fmt_cli_error(refused.error());
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(size)), std::string::npos) << message;
  }
  EXPECT_TRUE(dir.entries().empty());
}

TEST(RangeWriter, RefusesMoreOrFewerBytesThanTheRange) {
  testkit::TempDir dir;
  const fs::path path = dir.path() / "data";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  RangeWriter writer(fd, RangePart{2, 4, 4}, "data");
  ASSERT_TRUE(writer.write("ab"));
  auto short_range = writer.finish();
  ASSERT_FALSE(short_range);
  EXPECT_EQ(*short_range.error().text(), "range download length mismatch for 'data': expected=4, actual=2");
  writer.restart();
  auto long_range = writer.write("abcde");
  ASSERT_FALSE(long_range);
  EXPECT_EQ(*long_range.error().text(), "range download length mismatch for 'data': expected=4, actual=5");
  writer.restart();
  ASSERT_TRUE(writer.write("wxyz"));
  auto crc = writer.finish();
  ::close(fd);
  ASSERT_TRUE(crc);
  EXPECT_EQ(*crc, platform::crc64("wxyz"));
  EXPECT_EQ(testkit::read_file_text(path), std::string(4, '\0') + "wxyz");
}

}  // namespace
}  // namespace zib::handler_common
