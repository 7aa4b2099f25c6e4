/*
 * Uploads local files to a fake service and checks both the stored object and the requests that
 * led to it. A fixture writes the source file and builds upload items that share one checkpoint
 * directory, which lets a second run pick up where a failed one stopped. Other cases cover
 * retries, skipped uploads and the rules that choose between one PUT and a multipart upload. The
 * range hash is tested on its own against hashes of the same bytes in memory.
 */
#include "zib/src/handler/transfer/upload_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/sha256.hpp"
#include "platform/env/environment.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/transfer/resumable_multipart.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::handler::transfer {
namespace {

namespace fs = std::filesystem;

// i * 37 alone repeats every 256 bytes, so all full parts of 1024 would be equal; the i / 11 term
// makes them differ and exposes a part sent under the wrong number.
std::string upload_test_bytes(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 37 + i / 11) & 0xff);
  return data;
}

// Holds 10257 bytes of content, which is 11 parts of 1024 with 17 bytes in the last. The
// constructor body needs temp and content, and both are initialised before it runs.
struct UploadFixture : ::testing::Test {
  UploadFixture()
      : service(0) {
    routes = testkit::add_transfer_routes(service.fake);
    service.fake.create_bucket("bkt");
    testkit::write_file_text(source(), content);
  }

  fs::path source() const { return temp / "local.bin"; }

  UploadItem item(bool checkpoint) const {
    UploadItem item;
    item.source = source().string();
    item.bucket = "bkt";
    item.key = "up/local.bin";
    item.settings.command_set = agent::CommandSetKind::ObjectStorage;
    item.settings.checkpoint = checkpoint;
    item.settings.checkpoint_threshold = 0;
    item.settings.checkpoint_dir = (temp / "checkpoints").string();
    item.settings.multipart_concurrency = 3;
    item.settings.part_size = 1024;
    item.settings.profile = "default";
    return item;
  }

  std::size_t count_requests(const std::string& method, const std::string& query_key) const {
    std::size_t count = 0;
    for (const auto& request : service.fake.requests()) {
      if (request.received.method != method) continue;
      // An empty query_key selects requests without any query, which tells a plain PUT of the
      // whole object from the PUT of a part.
      if (query_key.empty() ? request.query.empty() : domain::testing::query_value(request, query_key).has_value()) {
        ++count;
      }
    }
    return count;
  }

  std::size_t checkpoint_files() const {
    // Iterating over a directory that does not exist would throw, and an upload without
    // checkpoints may never create it.
    if (!fs::exists(temp / "checkpoints")) return 0;
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(temp / "checkpoints")) {
      // Lock files may stay behind after a run, so they do not count as checkpoints.
      if (entry.path().extension() != ".lock") ++count;
    }
    return count;
  }

  std::string content = upload_test_bytes(10 * 1024 + 17);
  domain::testing::FakeServiceClient service;
  std::shared_ptr<testkit::TransferRouteState> routes;
  testkit::TempDir temp;
};

TEST_F(UploadFixture, ASmallFileGoesAsOneStreamedPut) {
  auto done = upload_local_file(*service.client, item(false));
  ASSERT_TRUE(done) << (done ? "" : (done.error().text() ? *done.error().text() : "non-text error"));
  EXPECT_FALSE(done->multipart);
  EXPECT_EQ(service.fake.object("bkt", "up/local.bin"), content);
  EXPECT_EQ(count_requests("PUT", ""), 1u);
  EXPECT_EQ(count_requests("POST", "uploads"), 0u);
}

TEST_F(UploadFixture, AnEmptyFileWithCheckpointsAtThresholdZeroIsOnePut) {
  testkit::write_file_text(source(), "");
  // Size 0 does reach the threshold of 0, yet a file without bytes has no part to send and must
  // still take the single path.
  auto empty = item(true);
  empty.settings.checkpoint_threshold = 0;
  auto done = upload_local_file(*service.client, empty);
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->multipart);
  EXPECT_EQ(service.fake.object("bkt", "up/local.bin"), "");
  EXPECT_EQ(count_requests("POST", "uploads"), 0u);
}

TEST_F(UploadFixture, AnInterruptedMultipartUploadResumesFromItsCheckpoint) {
  routes->fail_parts({5});
  // One part at a time, so that exactly parts 1 to 4 are done when 5 fails.
  auto sequential = item(true);
  sequential.settings.multipart_concurrency = 1;
  auto failed = upload_local_file(*service.client, sequential);
  ASSERT_FALSE(failed);
  EXPECT_FALSE(service.fake.object("bkt", "up/local.bin").has_value());
  EXPECT_EQ(checkpoint_files(), 1u);  // kept for the next run
  // Has to be read before the log is cleared below: four parts that went through plus the failed
  // fifth make 5.
  const std::size_t first_puts = count_requests("PUT", "partNumber");
  EXPECT_EQ(count_requests("GET", "uploadId"), 1u);  // listed also right after the create

  routes->fail_parts({});
  service.fake.clear_log();
  // The second run uses three parts at a time instead of one and still finds the checkpoint, so
  // concurrency does not decide whether an upload can be resumed.
  auto resumed = upload_local_file(*service.client, item(true));
  ASSERT_TRUE(resumed) << (resumed ? "" : (resumed.error().text() ? *resumed.error().text() : "non-text error"));
  EXPECT_TRUE(resumed->multipart);
  EXPECT_EQ(count_requests("POST", "uploads"), 0u);  // the same upload goes on
  EXPECT_EQ(count_requests("GET", "uploadId"), 1u);   // its recorded parts checked against the service
  EXPECT_EQ(count_requests("PUT", "partNumber"), resumed->parts_sent);
  // Parts 1 to 4 finished before part 5 failed; they are not sent again.
  EXPECT_EQ(resumed->parts_sent, 11u - 4u);
  EXPECT_EQ(first_puts, 5u);
  EXPECT_EQ(service.fake.object("bkt", "up/local.bin"), content);
  // A finished upload removes its checkpoint; only the failed run left one.
  EXPECT_EQ(checkpoint_files(), 0u);
}

TEST_F(UploadFixture, NoClobberKeepsAnExistingObject) {
  service.fake.put_object("bkt", "up/local.bin", "remote");
  auto keep = item(false);
  keep.settings.overwrite = handler_common::OverwriteStrategy::NoClobber;
  auto done = upload_local_file(*service.client, keep);
  ASSERT_TRUE(done);
  // The skipped upload still reports success, and the remote bytes stay as they were.
  EXPECT_TRUE(done->skipped);
  EXPECT_EQ(service.fake.object("bkt", "up/local.bin"), "remote");
}

TEST_F(UploadFixture, ARetriedPartReplaysTheSameBody) {
  // The fixture's client does not retry: this case makes its own.
  domain::testing::FakeServiceClient retrying(2);
  auto state = testkit::add_transfer_routes(retrying.fake);
  retrying.fake.create_bucket("bkt");
  auto one_at_a_time = item(true);
  // With a single worker the third request is sure to be part 1, which is where the 500 below must
  // land.
  one_at_a_time.settings.multipart_concurrency = 1;
  // Create and the listing of its parts pass; the first part answers 500
  // once and is sent again.
  retrying.fake.inject_faults({testkit::ObjectFault::delay(std::chrono::milliseconds(0)),
                               testkit::ObjectFault::delay(std::chrono::milliseconds(0)),
                               testkit::ObjectFault::status(500)});
  auto done = upload_local_file(*retrying.client, one_at_a_time);
  ASSERT_TRUE(done) << (done ? "" : (done.error().text() ? *done.error().text() : "non-text error"));
  EXPECT_EQ(retrying.fake.object("bkt", "up/local.bin"), content);
  std::size_t part_one = 0;
  for (const auto& request : retrying.fake.requests()) {
    if (domain::testing::query_value(request, "partNumber") == "1") {
      ++part_one;
      // Checked for both attempts, since a body not rewound before the retry would arrive empty or
      // cut short.
      EXPECT_EQ(request.received.body, content.substr(0, 1024));
    }
  }
  EXPECT_EQ(part_one, 2u);
}

TEST(UploadPathChoice, FollowsTheSizeRules) {
  constexpr std::uint64_t GiB = 1ull << 30;
  // The limit itself still fits one request; a single byte more forces multipart even without
  // checkpoints.
  EXPECT_FALSE(upload_is_multipart(5 * GiB, false, 0));
  EXPECT_TRUE(upload_is_multipart(5 * GiB + 1, false, 0));
  // Past one request's limit the parts of the upload are 50 MiB.
  EXPECT_EQ(transfer_part_size(5 * GiB + 1), 50ull << 20);
  // With checkpoints on, the threshold is inclusive: 100 bytes at a threshold of 100 go as parts,
  // 99 do not.
  EXPECT_TRUE(upload_is_multipart(100, true, 100));
  EXPECT_FALSE(upload_is_multipart(99, true, 100));
  EXPECT_FALSE(upload_is_multipart(0, true, 0));
}

TEST(FileRangeHash, HashesOnlyTheBytesThatExist) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "f", "abcdef");
  EXPECT_EQ(file_range_sha256(dir / "f", 2, 3).value(), platform::sha256_hex("cde"));
  // A range past the end is cut to what is there: 4+100 of six bytes hashes ef, and 9+2 hashes
  // nothing. Neither is an error, unlike a missing file.
  EXPECT_EQ(file_range_sha256(dir / "f", 4, 100).value(), platform::sha256_hex("ef"));
  EXPECT_EQ(file_range_sha256(dir / "f", 0, 0).value(), platform::sha256_hex(""));
  EXPECT_EQ(file_range_sha256(dir / "f", 9, 2).value(), platform::sha256_hex(""));
  EXPECT_FALSE(file_range_sha256(dir / "missing", 0, std::nullopt));
  // Across several 1 MiB reads, to the end of the file or within it.
  std::string large(3 * 1024 * 1024 + 11, '\0');
  // 1 MiB is not a multiple of 251, so each read block starts at another value, and a block
  // repeated or swapped changes the hash.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 251);
  testkit::write_file_text(dir / "large", large);
  EXPECT_EQ(file_range_sha256(dir / "large", 0, std::nullopt).value(), platform::sha256_hex(large));
  // Starts inside the first MiB and stops 1000 bytes into the third, so neither end falls on a
  // block boundary.
  EXPECT_EQ(file_range_sha256(dir / "large", 1000, 2 * 1024 * 1024).value(),
            platform::sha256_hex(std::string_view(large).substr(1000, 2 * 1024 * 1024)));
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
