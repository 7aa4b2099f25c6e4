#include "zib/src/handler/transfer/remote_copy.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/env/environment.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/handler/common/config_binary_kind.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::handler::transfer {
namespace {

std::string copy_test_bytes(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 53 + i / 5) & 0xff);
  return data;
}

struct RemoteCopyFixture : ::testing::Test {
  RemoteCopyFixture() : surface(platform::env::EnvGuard::set(kConfigBinaryVariable, "jov-zib")), service(0) {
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
    item.settings.checkpoint = checkpoint;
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
      if (domain::testing::query_value(request, "partNumber")) ++count;
    }
    return count;
  }

  platform::env::EnvGuard surface;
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
    EXPECT_EQ(part_copies(), multipart ? 6u : 0u);
    // No object byte went up.
    for (const auto& request : service.fake.requests()) EXPECT_TRUE(request.received.body.size() < 1024);
    service.fake.put_object("dst", "copied.bin", "stale");
  }
}

TEST_F(RemoteCopyFixture, ASourceChangedAfterItsHeadIsAConflict) {
  for (const bool multipart : {false, true}) {
    SCOPED_TRACE(multipart ? "multipart" : "single");
    routes->replace_after_head(content + "changed");
    auto failed = copy_object_remote(*service.client, item(multipart));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().variant(), agent::CliErrorVariant::Conflict);
    EXPECT_FALSE(service.fake.object("dst", "copied.bin").has_value());
    service.fake.put_object("src", "a-dir/object.bin", content);
  }
}

TEST_F(RemoteCopyFixture, PartCopiesNameTheirRangeOfTheSource) {
  auto headers = part_copy_headers(item(true), "\"tag\"", handler_common::RangePart{2, 1024, 1024});
  ASSERT_TRUE(headers);
  EXPECT_EQ(headers->at("x-zib-copy-source-range"), "bytes=1024-2047");
  EXPECT_EQ(headers->at("x-zib-copy-source-if-match"), "\"tag\"");
  EXPECT_EQ(headers->at("x-zib-copy-source"), "/src/a-dir/object.bin");
}

TEST_F(RemoteCopyFixture, NoClobberKeepsAnExistingDestination) {
  service.fake.put_object("dst", "copied.bin", "kept");
  auto keep = item(false);
  keep.settings.overwrite = handler_common::OverwriteStrategy::NoClobber;
  auto done = copy_object_remote(*service.client, keep);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->skipped);
  EXPECT_EQ(service.fake.object("dst", "copied.bin"), "kept");
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
