#include "zib/src/handler/transfer/download_to_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/checksum/crc64.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::handler::transfer {
namespace {

namespace fs = std::filesystem;
using agent::CliErrorVariant;

std::string download_test_bytes(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return data;
}

struct DownloadFixture : ::testing::Test {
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
    item.checkpoint = ranged;
    item.multipart_concurrency = 3;
    item.range_size = 1024;
    return item;
  }

  std::size_t gets_with_header(const std::string& name) const {
    std::size_t count = 0;
    for (const auto& request : service.fake.requests()) {
      if (request.received.method != "GET") continue;
      for (const auto& [key, value] : request.received.headers) {
        std::string lower = key;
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
    testkit::write_file_text(destination(), "old local file");
    auto done = download_object_to_file(*service.client, item(ranged));
    ASSERT_TRUE(done) << (done ? "" : (done.error().text() ? *done.error().text() : "non-text error"));
    EXPECT_EQ(done->ranged, ranged);
    EXPECT_EQ(done->bytes_written, content.size());
    EXPECT_EQ(testkit::read_file_text(destination()), content);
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
  EXPECT_EQ(gets_with_header("range"), 11u);
}

TEST_F(DownloadFixture, InterruptedRangedDownloadResumesWithTheMissingRangesOnly) {
  routes->fail_ranges_at({3 * 1024});
  auto failed = download_object_to_file(*service.client, item(true));
  ASSERT_FALSE(failed);
  EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
  // The data file and the markers of the complete ranges stay for the
  // next run (the three started before the failing one among them); the
  // failed range has no marker, later ones were never started.
  const fs::path base = ranged_download_base(destination(), "zib://bkt/dir/object.bin",
                                             testkit::object_etag(content), content.size());
  EXPECT_EQ(fs::file_size(handler_common::range_data_path(base)), content.size());
  const std::size_t kept = temp.entries().size() - 2;
  EXPECT_GE(kept, 3u);
  EXPECT_LT(kept, 11u);
  EXPECT_FALSE(fs::exists(temp.path() / (base.filename().string() + ".range-4")));

  routes->fail_ranges_at({});
  const std::size_t before = routes->range_gets();
  auto resumed = download_object_to_file(*service.client, item(true));
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->ranges_fetched, 11u - kept);
  EXPECT_EQ(routes->range_gets() - before, 11u - kept);
  EXPECT_EQ(testkit::read_file_text(destination()), content);
  EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
}

TEST_F(DownloadFixture, PartsOfAnotherObjectAreNeverReused) {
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
    routes->replace_after_head(download_test_bytes(10 * 1024 + 17) + "changed");
    auto failed = download_object_to_file(*service.client, item(ranged));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().variant(), CliErrorVariant::Conflict);
    EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
    service.fake.put_object("bkt", "dir/object.bin", content);
  }
}

TEST_F(DownloadFixture, ACrcMismatchFailsAndLeavesTheOldFileIntact) {
  routes->advertise_crc64(platform::crc64(content) ^ 1);
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "ranged" : "whole");
    auto failed = download_object_to_file(*service.client, item(ranged));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().variant(), CliErrorVariant::TransferFailed);
    ASSERT_NE(failed.error().text(), nullptr);
    EXPECT_NE(failed.error().text()->find("CRC64 mismatch"), std::string::npos);
    EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
    EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
  }
}

TEST_F(DownloadFixture, ACutBodyIsFetchedAgainFromTheStart) {
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "ranged" : "whole");
    testkit::write_file_text(destination(), "old local file");
    const std::size_t gets_before = gets_with_header("if-match");
    // The HEAD passes; the first GET is cut short and sent again.
    service.fake.inject_faults({testkit::ObjectFault::delay(std::chrono::milliseconds(0)), testkit::ObjectFault::drop()});
    auto done = download_object_to_file(*service.client, item(ranged));
    ASSERT_TRUE(done);
    EXPECT_EQ(testkit::read_file_text(destination()), content);
    EXPECT_EQ(gets_with_header("if-match") - gets_before, ranged ? 12u : 2u);
    EXPECT_EQ(temp.entries(), (std::set<std::string>{"object.bin"}));
  }
}

TEST_F(DownloadFixture, NoClobberKeepsTheLocalFileWithoutAGet) {
  auto keep = item(false);
  keep.overwrite = handler_common::OverwriteStrategy::NoClobber;
  auto done = download_object_to_file(*service.client, keep);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->skipped);
  EXPECT_EQ(testkit::read_file_text(destination()), "old local file");
  EXPECT_EQ(gets_with_header("if-match"), 0u);
}

TEST(DownloadRangeSize, FollowsTheSizeLadder) {
  constexpr std::uint64_t GiB = 1ull << 30;
  EXPECT_EQ(download_range_size(5 * GiB), 20ull << 20);
  EXPECT_EQ(download_range_size(5 * GiB + 1), 50ull << 20);
  EXPECT_EQ(download_range_size(10 * GiB), 100ull << 20);
  EXPECT_EQ(handler_common::plan_range_parts(5 * GiB, download_range_size(5 * GiB)).size(), 256u);
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
