// The part pager against the loopback fake object service, on both sets.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/domain/multipart/part_pager.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::domain {
namespace {

using testing::FakeServiceClient;
using testing::json_answer;
using testing::query_value;
using testkit::ObjectFault;
using testkit::ObjectReply;
using testkit::ObjectRequest;

// Each record gives at most one number, from the first of its names with a usable value. Numeric
// strings count, even "+3"; -1 and 4294967296 do not fit 32 unsigned bits and are passed over. So
// the second record falls back to PartNumber 7 and the fourth to part_id 9, while the record with
// just Size adds nothing.
TEST(CollectPartNumbers, LenientPartNumbers) {
  const auto records = nlohmann::json::parse(R"([
    {"PartNumber": "7"}, {"part_number": -1, "PartNumber": 7}, {"part_number": 4294967296},
    {"part_number": "4294967296", "part_id": 9}, {"part_id": "+3"}, {"PartNumber": 3}, {"Size": 1}])");
  PartNumberSet parts;
  collect_part_numbers(std::vector<nlohmann::json>(records.begin(), records.end()), parts);
  EXPECT_EQ(parts, (PartNumberSet{3, 7, 9}));
}

// Both a 503 and an answer cut off in the middle of its XML are retried on the first page. With
// two parts per page the five parts then need three more requests, five in all.
TEST(PartPager, PublicSurfacePagesThroughMarkers) {
  FakeServiceClient h;
  const std::string upload = h.fake.create_upload("photos", "big.bin");
  for (std::uint32_t part = 1; part <= 5; ++part) h.fake.put_part(upload, part, std::string(part, 'p'));
  h.fake.set_page_limit(2);
  ObjectReply broken;
  broken.body = "<ListPartsResult><Part>";
  h.fake.inject_faults({ObjectFault::status(503), ObjectFault::answer(broken)});
  auto parts = list_all_parts(*h.client, "photos", "big.bin", upload, false);
  ASSERT_TRUE(parts) << agent::fmt_cli_error(parts.error());
  EXPECT_EQ(*parts, (PartNumberSet{1, 2, 3, 4, 5}));
  const auto requests = h.fake.requests();
  ASSERT_EQ(requests.size(), 5u);
  // Requests 0 and 1 met the faults, so index 2 is the first page that worked. It carries no
  // marker; the next two continue after parts 2 and 4.
  EXPECT_EQ(query_value(requests[2], "uploadId"), upload);
  EXPECT_EQ(query_value(requests[2], "max-parts"), "1000");
  EXPECT_FALSE(query_value(requests[2], "part-number-marker"));
  EXPECT_EQ(query_value(requests[3], "part-number-marker"), "2");
  EXPECT_EQ(query_value(requests[4], "part-number-marker"), "4");

  // An unknown upload is reported as an error, so it cannot be mistaken for an upload without
  // parts.
  auto missing = list_all_parts(*h.client, "photos", "big.bin", "no-such-upload", false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::NotFound);
}

// The next request uses the marker from the answer, 5, and not the last part seen, 3. The second
// page has no IsTruncated, which ends the paging, and it gives Parts as a single object with its
// number as a string. Part 3 appears on both pages but once in the set.
TEST(PartPager, NumericMarkersAndTruncationWithoutOne) {
  FakeServiceClient h;
  bool give_marker = true;
  h.fake.on("GET", "/photos/k", [&](const ObjectRequest& request) {
    nlohmann::json value;
    if (!query_value(request, "part-number-marker")) {
      value = {{"IsTruncated", true}, {"Parts", {{{"PartNumber", 3}}}}};
      if (give_marker) value["NextPartNumberMarker"] = 5;
    } else {
      value = {{"Parts", {{"PartNumber", "3"}}}};
    }
    ObjectReply reply;
    reply.body = value.dump();
    return reply;
  });
  auto parts = list_all_parts(*h.client, "photos", "k", "u-1", false);
  ASSERT_TRUE(parts) << agent::fmt_cli_error(parts.error());
  EXPECT_EQ(*parts, PartNumberSet{3});
  EXPECT_EQ(query_value(h.fake.requests().back(), "part-number-marker"), "5");

  // The handler captured this flag by reference, so the change reaches the registered route.
  // Without a marker the remaining parts cannot be asked for, and the call fails instead of
  // returning a partial set.
  give_marker = false;
  auto failed = list_all_parts(*h.client, "photos", "k", "u-1", false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(*failed.error().text(), "truncated ListParts JSON response is missing next part marker");
}

// With the last argument true the listing is a single request whose whole query is uploadID,
// spelled differently from the other mode and without a page size or marker.
TEST(PartPager, InternalSurfaceAsksOnceAndRefusesATruncatedAnswer) {
  FakeServiceClient h;
  const std::string upload = h.fake.create_upload("photos", "big.bin");
  for (std::uint32_t part = 1; part <= 3; ++part) h.fake.put_part(upload, part, "p");
  auto parts = list_all_parts(*h.client, "photos", "big.bin", upload, true);
  ASSERT_TRUE(parts) << agent::fmt_cli_error(parts.error());
  EXPECT_EQ(*parts, (PartNumberSet{1, 2, 3}));
  const auto first = h.fake.requests().front();
  EXPECT_EQ(first.query, (std::vector<std::pair<std::string, std::string>>{{"uploadID", upload}}));

  h.fake.clear_log();
  // Three parts against a limit of 2 give a truncated answer. There is no paging to continue with
  // here, so the result is an error after one request, not the first two parts.
  h.fake.set_page_limit(2);
  auto truncated = list_all_parts(*h.client, "photos", "big.bin", upload, true);
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_EQ(h.fake.request_count(), 1u);
}

}  // namespace
}  // namespace zib::jovzib::domain
