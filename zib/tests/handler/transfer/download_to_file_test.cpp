/*
 * Downloads an object to a local file from a fake object service, both with one whole GET and
 * split into ranges. The fixture stores one object of 10257 bytes and an old file at the
 * destination. The tests then disturb the transfer, with a failing range, a changed object, a
 * wrong CRC-64 or a cut body, and look at the result, the requests the service recorded and the
 * files left in the folder. Throughout, the destination must hold either its old text or the
 * complete object, never a mixture.
 */
#include "zib/src/handler/transfer/download_to_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>
#include <string>

#include "handler_common/progress.hpp"
#include "platform/checksum/crc64.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::handler::transfer {
namespace {

namespace fs = std::filesystem;
using agent::CliErrorVariant;

// The i / 7 term breaks the 256-byte period that i * 131 alone would have, so neighbouring
// 1024-byte ranges hold different bytes and a swap of two of them shows. For i = 7 the value is
// 917 + 1 = 918, and its low byte is 150.
std::string download_test_bytes(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return data;
}

struct DownloadFixture : ::testing::Test {
  // The members declared at the end of the struct are initialised before this body runs, so
  // content is filled and temp exists by the time they are used here. The old file lets a test
  // tell an untouched destination from a replaced one.
  explicit DownloadFixture(std::uint32_t retries = 2) : service(retries) {
    routes = testkit::add_transfer_routes(service.fake);
    service.fake.put_object("bkt", "dir/object.bin", content);
    testkit::write_file_text(destination(), "old local file");
  }

  fs::path destination() const { return temp / "object.bin"; }

  DownloadItem item(bool ranged) const {
    DownloadItem item;
    item.source = "zib://bkt/dir/object.bin";
    item.bucket = "bkt";
    item.key = "dir/object.bin";
    item.destination = destination();
    // This flag is what makes the tests' ranged downloads differ from whole ones.
    item.checkpoint = ranged;
    item.multipart_concurrency = 3;
    // Splits the 10257-byte object into ten full ranges and a last one of 17 bytes, 11 in all; the
    // counts in the tests rest on this.
    item.range_size = 1024;
    return item;
  }

  // Counts over every GET recorded so far, so a test with several downloads has to subtract an
  // earlier count. Pass name in lower case, since only the recorded names are folded.
  std::size_t gets_with_header(const std::string& name) const {
    std::size_t count = 0;
    for (const auto& request : service.fake.requests()) {
      if (request.received.method != "GET") continue;
      for (const auto& [key, value] : request.received.headers) {
        std::string lower = key;
        // The lambda takes unsigned char because std::tolower is undefined for negative values
        // other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == name) ++count;
      }
    }
    return count;
  }

  std::string content = download_test_bytes(10 * 1024 + 17);
  domain::testing::FakeServiceClient service;
  std::shared_ptr<testkit::TransferRouteState> routes;
  testkit::TempDir temp;
};

TEST_F(DownloadFixture, BothWaysReplaceTheFileAndLeaveNoCompanionFiles) {
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "ranged" : "whole");
    // Puts the old text back, so the second pass cannot succeed on the file the first one wrote.
    testkit::write_file_text(destination(), "old local file");
    auto done = download_object_to_file(*service.client, item(ranged));
    ASSERT_TRUE(done) << (done ? "" : (done.error().text() ? *done.error().text() : "non-text error"));
    EXPECT_EQ(done->ranged, ranged);
    EXPECT_EQ(done->bytes_written, content.size());
    EXPECT_EQ(testkit::read_file_text(destination()), content);
    // The object must be the only entry: a leftover data file or range marker would show up here.
    EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
    if (ranged) {
      EXPECT_EQ(done->range_parts, 11u);
      EXPECT_EQ(done->ranges_fetched, 11u);
    } else {
      EXPECT_EQ(done->status_code, 200);
    }
  }
  // Every GET was pinned to the ETag of the HEAD.
  EXPECT_EQ(gets_with_header("if-match"), 12u);
  // One whole GET and 11 range GETs make the 12 pinned requests above; only the 11 carry a range
  // header.
  EXPECT_EQ(gets_with_header("range"), 11u);
}

TEST_F(DownloadFixture, InterruptedRangedDownloadResumesWithTheMissingRangesOnly) {
  // Offset 3072 is the start of range 4, as range numbers begin at 1.
  routes->fail_ranges_at({3 * 1024});
  auto failed = download_object_to_file(*service.client, item(true));
  ASSERT_FALSE(failed);
  EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
  // The data file and the markers of the complete ranges stay for the
  // next run (the three started before the failing one among them); the
  // failed range has no marker, later ones were never started.
  const fs::path base = ranged_download_base(destination(), "zib://bkt/dir/object.bin",
                                             testkit::object_etag(content), content.size());
  // The data file has its full size although ranges are missing, so its size says nothing about
  // progress; only the markers do.
  EXPECT_EQ(fs::file_size(handler_common::range_data_path(base)), content.size());
  // Two entries are not markers, the old destination file and the data file; what remains is one
  // marker for each finished range.
  const std::size_t kept = temp.entries().size() - 2;
  EXPECT_GE(kept, 3u);
  EXPECT_LT(kept, 11u);
  EXPECT_FALSE(fs::exists(temp.path() / (base.filename().string() + ".range-4")));

  routes->fail_ranges_at({});
  // The service's counter still includes the failed run, so the rerun is measured from here.
  const std::size_t before = routes->range_gets();
  auto resumed = download_object_to_file(*service.client, item(true));
  ASSERT_TRUE(resumed);
  // The download's own count and the service's must agree, which shows that no finished range is
  // asked for again. With 3 ranges kept, both are 8.
  EXPECT_EQ(resumed->ranges_fetched, 11u - kept);
  EXPECT_EQ(routes->range_gets() - before, 11u - kept);
  EXPECT_EQ(testkit::read_file_text(destination()), content);
  EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
}

TEST_F(DownloadFixture, PartsOfAnotherObjectAreNeverReused) {
  // Each comparison below changes a single input, the ETag, the source, the size or the
  // destination, and must get another base. A download therefore looks for its parts under a name
  // that parts of another object or version do not have.
  const auto base = ranged_download_base(destination(), "zib://bkt/dir/object.bin", "\"a\"", 10);
  EXPECT_NE(base, ranged_download_base(destination(), "zib://bkt/dir/object.bin", "\"b\"", 10));
  EXPECT_NE(base, ranged_download_base(destination(), "zib://bkt/other.bin", "\"a\"", 10));
  EXPECT_NE(base, ranged_download_base(destination(), "zib://bkt/dir/object.bin", "\"a\"", 11));
  EXPECT_NE(base, ranged_download_base(temp / "elsewhere.bin", "zib://bkt/dir/object.bin", "\"a\"", 10));
  EXPECT_EQ(base.parent_path(), temp.path());
}

TEST_F(DownloadFixture, AnObjectChangedAfterTheHeadIsAConflictAndTheOldFileStays) {
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "ranged" : "whole");
    // The object is swapped between the HEAD and the GET, so the ETag the GET is pinned to no
    // longer matches.
    routes->replace_after_head(download_test_bytes(10 * 1024 + 17) + "changed");
    auto failed = download_object_to_file(*service.client, item(ranged));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().variant(), CliErrorVariant::Conflict);
    EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
    // The service now holds the changed object; the next pass has to start from the original
    // again.
    service.fake.put_object("bkt", "dir/object.bin", content);
  }
}

TEST_F(DownloadFixture, ACrcMismatchFailsAndLeavesTheOldFileIntact) {
  // Flipping the lowest bit gives a checksum that is certain to differ while the body stays
  // intact, so the failure comes from the comparison alone.
  routes->advertise_crc64(platform::crc64(content) ^ 1);
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "ranged" : "whole");
    auto failed = download_object_to_file(*service.client, item(ranged));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().variant(), CliErrorVariant::TransferFailed);
    ASSERT_NE(failed.error().text(), nullptr);
    EXPECT_NE(failed.error().text()->find("CRC64 mismatch"), std::string::npos);
    EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
    // Unlike after a failed range, nothing is kept for a resume. The CRC-64 covers the whole
    // object and does not tell which range is bad, so a rerun that trusted the markers would take
    // up the same bytes again.
    EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
  }
}

TEST_F(DownloadFixture, ACutBodyIsFetchedAgainFromTheStart) {
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "ranged" : "whole");
    testkit::write_file_text(destination(), "old local file");
    // Both passes share one request log, so the count before this download is subtracted below.
    const std::size_t gets_before = gets_with_header("if-match");
    // The HEAD passes; the first GET is cut short and sent again.
    service.fake.inject_faults({testkit::ObjectFault::delay(std::chrono::milliseconds(0)), testkit::ObjectFault::drop()});
    auto done = download_object_to_file(*service.client, item(ranged));
    ASSERT_TRUE(done);
    EXPECT_EQ(testkit::read_file_text(destination()), content);
    // A whole download repeats its only GET, 2 in all; a ranged one repeats just the cut range, 11
    // + 1 = 12.
    EXPECT_EQ(gets_with_header("if-match") - gets_before, ranged ? 12u : 2u);
    EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
  }
}

// One range comes in with a byte flipped: the ranges together fail the
// object's CRC-64, so they are fetched again within the client's retries,
// as a spoiled whole-object body is; with no retries left it fails.
TEST_F(DownloadFixture, ASpoiledRangeIsFetchedAgainWithinTheRetries) {
  // The number of spoiled answers still to give. It is shared so that the test can set it for each
  // case, and atomic because several ranges may be in flight. fetch_sub returns the value before
  // the subtraction: set to 1, the first answer is spoiled and later ones see 0 or less and stay
  // intact.
  auto spoiled = std::make_shared<std::atomic<int>>(0);
  const std::string data = content;
  service.fake.on("GET", "/bkt/dir/object\\.bin", [data, spoiled](const testkit::ObjectRequest& request) {
    // The body starts out as the whole object, so the byte flipped below is counted from the
    // object's start: 2048 + 5 is the sixth byte of range 3. The ETag and CRC-64 come from the
    // intact data, so only the checksum can reveal the flip.
    testkit::ObjectReply reply{206, {{"ETag", testkit::object_etag(data)},
                                     {"x-zib-hash-crc64ecma", std::to_string(platform::crc64(data))}}, data};
    bool ranged = false;
    for (const auto& [name, value] : request.received.headers) {
      if (name == "range" || name == "Range") {
        ranged = true;
        // The range that starts at 2048 is spoiled while the count allows.
        if (value.starts_with("bytes=2048-") && spoiled->fetch_sub(1) > 0) reply.body[2048 + 5] ^= 0x20;
      }
    }
    if (!ranged) reply.status = 200;
    return reply;
  });
  struct Case {
    int spoiled_answers;
    bool succeeds;
  };
  // The fixture's 2 retries allow three attempts: one spoiled answer is made good by the second
  // attempt, three spoil them all.
  for (const Case c : {Case{1, true}, Case{3, false}}) {
    SCOPED_TRACE(c.spoiled_answers);
    testkit::write_file_text(destination(), "old local file");
    spoiled->store(c.spoiled_answers);
    auto done = download_object_to_file(*service.client, item(true));
    if (c.succeeds) {
      ASSERT_TRUE(done) << (done.error().text() ? *done.error().text() : "non-text error");
      EXPECT_EQ(testkit::read_file_text(destination()), content);
    } else {
      ASSERT_FALSE(done);
      EXPECT_EQ(done.error().variant(), CliErrorVariant::TransferFailed);
      EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
    }
    // Holds for both cases: a download that runs out of retries leaves no data file or markers
    // behind either.
    EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
  }
}

// A resumed download's bar starts at the bytes already on disk and ends at
// the object's size.
TEST_F(DownloadFixture, AResumedDownloadsBarCountsTheBytesAlreadyOnDisk) {
  routes->fail_ranges_at({3 * 1024});
  ASSERT_FALSE(download_object_to_file(*service.client, item(true)));
  routes->fail_ranges_at({});
  // The bytes of the ranges the failed run finished (those with a marker).
  const fs::path base = ranged_download_base(destination(), "zib://bkt/dir/object.bin",
                                             testkit::object_etag(content), content.size());
  std::uint64_t held = 0;
  for (std::uint32_t number = 1; number <= 11; ++number) {
    if (fs::exists(temp.path() / (base.filename().string() + ".range-" + std::to_string(number)))) {
      // Range 11 is the short last one; three markers of earlier ranges, for example, give 3072
      // bytes.
      held += number == 11 ? 17 : 1024;
    }
  }
  // With nothing held the rerun would be an ordinary download, and the check of the bar's start
  // would show nothing.
  ASSERT_GT(held, 0u);
  auto bar = std::make_shared<handler_common::ProgressBar>(handler_common::ProgressOptions{{"{pos}"}, content.size()},
                                                           handler_common::ProgressTarget{});
  auto resumed = item(true);
  resumed.progress = bar;
  // One range at a time, so no other range can move the bar before the first GET is seen.
  resumed.multipart_concurrency = 1;
  // What the bar shows when the rerun's first range is asked for.
  auto at_first_get = std::make_shared<std::atomic<std::int64_t>>(-1);
  service.fake.observe_requests([bar, at_first_get](const testkit::ObjectRequest& request) {
    // The exchange succeeds only while the stored value is still -1, so just the first GET records
    // the bar's position. A failed exchange overwrites unset, which is why it is made afresh for
    // each request.
    std::int64_t unset = -1;
    if (request.received.method == "GET") {
      at_first_get->compare_exchange_strong(unset, static_cast<std::int64_t>(bar->position()));
    }
  });
  auto done = download_object_to_file(*service.client, resumed);
  service.fake.observe_requests({});
  ASSERT_TRUE(done);
  EXPECT_EQ(at_first_get->load(), static_cast<std::int64_t>(held));
  EXPECT_EQ(bar->position(), content.size());
}

TEST_F(DownloadFixture, NoClobberKeepsTheLocalFileWithoutAGet) {
  auto keep = item(false);
  keep.overwrite = handler_common::OverwriteStrategy::NoClobber;
  auto done = download_object_to_file(*service.client, keep);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->skipped);
  EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
  // Downloads send if-match with their GETs, as the first test counts, so zero means that no
  // content was asked for.
  EXPECT_EQ(gets_with_header("if-match"), 0u);
}

TEST(DownloadRangeSize, FollowsTheSizeLadder) {
  constexpr std::uint64_t GiB = 1ull << 30;
  // Exactly 5 GiB still gets 20 MiB ranges and one byte more moves on to 50 MiB. At 20 MiB each, 5
  // GiB makes the 256 ranges checked last.
  EXPECT_EQ(download_range_size(5 * GiB), 20ull << 20);
  EXPECT_EQ(download_range_size(5 * GiB + 1), 50ull << 20);
  EXPECT_EQ(download_range_size(10 * GiB), 100ull << 20);
  EXPECT_EQ(handler_common::plan_range_parts(5 * GiB, download_range_size(5 * GiB)).size(), 256u);
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
