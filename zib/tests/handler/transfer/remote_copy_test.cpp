/*
 * Runs remote object copies against a fake service and judges them by the stored objects and the
 * request log. A fixture seeds the source object and builds copy items, whose checkpoint flag
 * decides between one copy request and a multipart copy, so most behaviour can be checked both
 * ways. Further cases cover changed sources, key encoding under two command sets, and the region
 * check that comes before the source is looked at. Since the log grows with each request, tests
 * clear it before they count.
 */
#include "zib/src/handler/transfer/remote_copy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/env/environment.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::handler::transfer {
namespace {

// i * 53 alone repeats every 256 bytes, which would make all full 1024-byte parts equal. The i / 5
// term shifts the pattern from one part to the next, so parts stored in the wrong order are
// noticed.
std::string copy_test_bytes(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 53 + i / 5) & 0xff);
  return data;
}

// The constructor body runs after the members below are initialised, so content is ready when it
// is stored as the source. Each test gets a new fixture, hence an empty destination bucket.
struct RemoteCopyFixture : ::testing::Test {
  RemoteCopyFixture() : service(0) {
    routes = testkit::add_transfer_routes(service.fake);
    service.fake.create_bucket("dst");
    service.fake.put_object("src", "a-dir/object.bin", content);
  }

  CopyItem item(bool checkpoint) const {
    CopyItem item;
    item.source = "zib://src/a-dir/object.bin";
    item.source_bucket = "src";
    item.source_key = "a-dir/object.bin";
    item.bucket = "dst";
    item.key = "copied.bin";
    item.settings.command_set = agent::CommandSetKind::ObjectStorage;
    item.settings.checkpoint = checkpoint;
    // A threshold of 0 keeps the object's size from ruling out multipart, so the checkpoint
    // argument alone picks the path.
    item.settings.checkpoint_threshold = 0;
    item.settings.checkpoint_dir = (temp / "checkpoints").string();
    item.settings.multipart_concurrency = 3;
    item.settings.part_size = 1024;
    item.settings.profile = "default";
    return item;
  }

  std::size_t part_copies() const {
    std::size_t count = 0;
    for (const auto& request : service.fake.requests()) {
      // Only part requests carry a partNumber, so a single copy counts as 0.
      if (domain::testing::query_value(request, "partNumber")) ++count;
    }
    return count;
  }

  std::string content = copy_test_bytes(5 * 1024 + 3);
  domain::testing::FakeServiceClient service;
  std::shared_ptr<testkit::TransferRouteState> routes;
  testkit::TempDir temp;
};

TEST_F(RemoteCopyFixture, BothWaysCopyTheObjectOnTheService) {
  for (const bool multipart : {false, true}) {
    SCOPED_TRACE(multipart ? "multipart" : "single");
    service.fake.clear_log();
    auto done = copy_object_remote(*service.client, item(multipart));
    ASSERT_TRUE(done) << (done ? "" : (done.error().text() ? *done.error().text() : "non-text error"));
    EXPECT_EQ(done->multipart, multipart);
    EXPECT_EQ(service.fake.object("dst", "copied.bin"), content);
    // 5123 bytes in parts of 1024 make five full parts and one of 3 bytes.
    EXPECT_EQ(part_copies(), multipart ? 6u : 0u);
    // No object byte went up.
    for (const auto& request : service.fake.requests()) EXPECT_TRUE(request.received.body.size() < 1024);
    // Overwrites the result so that the multipart pass cannot succeed on what the single pass left
    // behind.
    service.fake.put_object("dst", "copied.bin", "stale");
  }
}

TEST_F(RemoteCopyFixture, ASourceChangedAfterItsHeadIsAConflict) {
  for (const bool multipart : {false, true}) {
    SCOPED_TRACE(multipart ? "multipart" : "single");
    // The source is swapped once its HEAD has been answered, so the ETag the copy then insists on
    // no longer matches.
    routes->replace_after_head(content + "changed");
    auto failed = copy_object_remote(*service.client, item(multipart));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().variant(), agent::CliErrorVariant::Conflict);
    EXPECT_FALSE(service.fake.object("dst", "copied.bin").has_value());
    // Without the original bytes back in place, the second pass would start from the changed
    // content and swap in the same content again.
    service.fake.put_object("src", "a-dir/object.bin", content);
  }
}

TEST_F(RemoteCopyFixture, PartCopiesNameTheirRangeOfTheSource) {
  // The part is number 2 at offset 1024 with length 1024. The range header includes its last byte,
  // so it ends at 1024 + 1024 - 1 = 2047, and the ETag keeps its quotes.
  auto headers = part_copy_headers(item(true), "\"tag\"", handler_common::RangePart{2, 1024, 1024});
  ASSERT_TRUE(headers);
  EXPECT_EQ(headers->get("x-zib-copy-source-range"), "bytes=1024-2047");
  EXPECT_EQ(headers->get("x-zib-copy-source-if-match"), "\"tag\"");
  EXPECT_EQ(headers->get("x-zib-copy-source"), "/src/a-dir/object.bin");
}

TEST_F(RemoteCopyFixture, NoClobberKeepsAnExistingDestination) {
  service.fake.put_object("dst", "copied.bin", "kept");
  auto keep = item(false);
  keep.settings.overwrite = handler_common::OverwriteStrategy::NoClobber;
  auto done = copy_object_remote(*service.client, keep);
  ASSERT_TRUE(done);
  // Keeping the destination counts as a success marked skipped, not as an error.
  EXPECT_TRUE(done->skipped);
  EXPECT_EQ(service.fake.object("dst", "copied.bin"), "kept");
}

// A client of the fake as the compatibility set builds it: V1
// signatures over encoded paths, copies with the copy-source signature.
std::unique_ptr<infra::ZibClient> v1_client(const testkit::FakeObjectService& fake) {
  infra::ZibClientSettings settings;
  settings.auth = infra::RequestSigner{infra::SigningScheme::V1, "AKTEST", "secret-test", fake.region(), "zib",
                                       std::nullopt};
  settings.endpoints.endpoint = fake.endpoint();
  settings.endpoints.compat_mode = true;
  settings.region = fake.region();
  // Without retries a refused request fails at once and is logged a single time.
  settings.max_retry_count = 0;
  settings.http.connect_timeout = std::chrono::seconds(5);
  settings.http.read_timeout = std::chrono::seconds(30);
  return std::make_unique<infra::ZibClient>(std::move(settings));
}

TEST_F(RemoteCopyFixture, SourceKeysWithBlanksPlusPercentAndUnicodeCopyTheRightObject) {
  // "100%25.txt" next to "100%.txt": a value decoded once too often would
  // copy the other object.
  const std::vector<std::string> keys = {"dir/a b.txt", "a+b=c&d.txt", "100%.txt", "100%25.txt",
                                         "d\xC3\xA9j\xC3\xA0/\xE2\x9C\x93 \xE6\x96\x87.bin"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The key is appended to the bytes and the sizes differ, so no two sources are equal and a
    // copy of the wrong one cannot pass.
    service.fake.put_object("src", keys[i], copy_test_bytes(3000 + i) + keys[i]);
  }
  const auto v1 = v1_client(service.fake);
  const struct {
    const char* command_set;
    bool multipart;
  } cases[] = {{"jov-zib", false}, {"jov-zib", true}, {"zib", false}, {"zib", true}};
  for (const auto& c : cases) {
    // Compares the text; comparing the two char pointers would not be reliable.
    const bool compatibility = std::string(c.command_set) == "zib";
    for (const std::string& key : keys) {
      SCOPED_TRACE(std::string(c.command_set) + (c.multipart ? " multipart " : " single ") + key);
      service.fake.clear_log();
      CopyItem copy = item(c.multipart);
      copy.settings.command_set =
          compatibility ? agent::CommandSetKind::Compatibility : agent::CommandSetKind::ObjectStorage;
      copy.source = "zib://src/" + key;
      copy.source_key = key;
      // Puts a blank into every destination key as well, so the target path needs encoding even
      // for a plain source key.
      copy.key = "copy of " + key;
      auto done = copy_object_remote(compatibility ? *v1 : *service.client, copy);
      std::string refusals;
      // Gathers what the fake said about each signature, so that a failed copy also shows why it
      // was refused.
      for (const auto& request : service.fake.requests()) refusals += request.signature_error + "\n";
      ASSERT_TRUE(done) << (done ? "" : (done.error().text() ? *done.error().text() : "non-text error")) << refusals;
      EXPECT_EQ(done->multipart, c.multipart);
      EXPECT_TRUE(service.fake.object("dst", copy.key) == service.fake.object("src", key));
      // Every copy request of the internal set carried a valid
      // copy-source signature.
      std::size_t signed_copies = 0;
      for (const auto& request : service.fake.requests()) {
        EXPECT_TRUE(request.signature.has_value()) << request.signature_error;
        if (request.signature && request.signature->copy_source_signed) ++signed_copies;
      }
      // Rounds up: the first source has 3000 + 11 bytes, and (3011 + 1023) / 1024 gives 3 parts.
      const std::size_t parts = (service.fake.object("src", key)->size() + 1023) / 1024;
      // With the compatibility client each part copy signs its source, or the one request of a
      // single copy does. The other command set is expected to sign none.
      EXPECT_EQ(signed_copies, compatibility ? (c.multipart ? parts : 1u) : 0u);
    }
  }
}

TEST_F(RemoteCopyFixture, BucketsOfDifferentRegionsAreRefusedBeforeTheSourceIsRead) {
  // Each bucket answers its location from this table; no entry: an empty
  // Region.
  std::map<std::string, std::string> regions = {{"src", service.fake.region()}, {"dst", "cn-shanghai"}};
  // Takes over GET on the two bucket roots, but hands everything except location queries on to the
  // store. The table is captured by reference, so later changes to regions alter the answers
  // without a new route.
  service.fake.on("GET", "/(src|dst)/?", [&regions](const testkit::ObjectRequest& request) {
    if (!domain::testing::query_value(request, "location")) {
      testkit::ObjectReply pass;
      pass.status = testkit::kPassToStore;
      return pass;
    }
    const std::string region = regions.contains(request.bucket) ? regions.at(request.bucket) : "";
    return domain::testing::json_answer(
        {{"Region", region}, {"ExtranetEndpoint", "zib.example.com"}, {"IntranetEndpoint", "zib.internal"}});
  });
  // Counts lookups of the source's metadata since the log was last cleared.
  const auto head_requests = [&] {
    std::size_t count = 0;
    for (const auto& request : service.fake.requests()) count += request.received.method == "HEAD" ? 1 : 0;
    return count;
  };
  service.fake.clear_log();
  auto refused = copy_object_remote(*service.client, item(false));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_EQ(*refused.error().text(),
            "jov-zib cp remote copy only supports buckets in the same region: source bucket 'src' is '" +
                service.fake.region() +
                "', destination bucket 'dst' is 'cn-shanghai'; automatic cross-region dual-client streaming is not "
                "supported, use explicit download+upload or cat|put instead");
  // The refusal has to come from the locations alone, before any HEAD for the source.
  EXPECT_EQ(head_requests(), 0u);
  EXPECT_FALSE(service.fake.object("dst", "copied.bin").has_value());

  // Within one bucket no location is asked for.
  service.fake.clear_log();
  EXPECT_TRUE(check_same_region(*service.client, "dst", "dst", agent::CommandSetKind::ObjectStorage));
  EXPECT_EQ(service.fake.request_count(), 0u);

  // An empty region on both sides counts as one region, and so does the
  // same text.
  regions.clear();
  EXPECT_TRUE(check_same_region(*service.client, "src", "dst", agent::CommandSetKind::ObjectStorage));
  regions["dst"] = "cn-north-9";
  // Now src still answers an empty region while dst has a name, which counts as a difference.
  EXPECT_FALSE(check_same_region(*service.client, "src", "dst", agent::CommandSetKind::ObjectStorage));
  regions = {{"src", "cn-north-9"}, {"dst", "cn-north-9"}};
  // The copy refused above now goes through, with only the location table changed.
  EXPECT_TRUE(copy_object_remote(*service.client, item(false)));
  EXPECT_TRUE(service.fake.object("dst", "copied.bin") == content);
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
