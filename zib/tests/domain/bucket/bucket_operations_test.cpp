// The bucket operations against the loopback fake object service.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::domain {
namespace {

using nlohmann::json;
using testing::FakeServiceClient;
using testkit::ObjectFault;
using testkit::ObjectReply;
using testkit::ObjectRequest;

// Folds names to lower case, so a check does not depend on the spelling on the wire, and leaves
// out the date and content hash headers, so that whole maps can be compared exactly. Assignment
// through the index means a repeated name keeps its last value. An empty result says that no
// further `x-zib-` header was sent.
std::map<std::string, std::string> zib_headers(const ObjectRequest& request) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : request.received.headers) {
    std::string lower = name;
    // The cast to unsigned char comes first because std::tolower is undefined for a negative char,
    // which a byte above 0x7F can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.starts_with("x-zib-") && lower != "x-zib-date" && lower != "x-zib-content-sha256") out[lower] = value;
  }
  return out;
}

// One fake service holds the state for the whole test, so the steps depend on their order: the
// head and the filtered listing find the bucket made here, and the last head needs the delete
// before it.
TEST(BucketOperations, CreateHeadListDeleteRoundTrip) {
  FakeServiceClient h;
  CreateBucketRequest request;
  request.bucket = "photos";
  request.storage_class = "COLD";
  request.bucket_type = "HNS";
  request.project_name = "proj";
  request.bucket_object_lock_enabled = false;
  auto created = create_bucket(*h.client, request);
  ASSERT_TRUE(created) << agent::fmt_cli_error(created.error());
  EXPECT_EQ(created->command(), "jov-zib bucket create");
  EXPECT_EQ(*created->data(), json::parse(R"({"bucket":"photos","location":"/photos"})"));
  EXPECT_EQ(created->request_id(), "fake-1");
  // Taken before any other call, so the last recorded request is the create itself. Its options
  // travel as headers, with neither body nor query.
  const auto sent = h.fake.requests().back();
  EXPECT_TRUE(sent.received.body.empty());
  EXPECT_TRUE(sent.query.empty());
  // The comparison covers the whole map, so it also proves that an object lock setting of false
  // sends no header at all.
  EXPECT_EQ(zib_headers(sent), (std::map<std::string, std::string>{{"x-zib-bucket-type", "HNS"},
                                                                    {"x-zib-project-name", "proj"},
                                                                    {"x-zib-storage-class", "COLD"}}));
  // The true case is checked on the header builder alone, which avoids creating the same bucket a
  // second time.
  request.bucket_object_lock_enabled = true;
  EXPECT_EQ(create_bucket_headers(request).get("x-zib-bucket-object-lock-enabled"), "true");

  auto head = head_bucket(*h.client, "photos");
  ASSERT_TRUE(head) << agent::fmt_cli_error(head.error());
  EXPECT_EQ(*head->data(), json::parse(R"({"bucket":"photos","bucket_type":"HNS","project_name":"proj",
                                           "region":"cn-north-1","storage_class":"COLD"})"));

  // Added directly in the fake and without a project, so the plain listing counts two buckets and
  // the one filtered by `proj` counts one.
  h.fake.create_bucket("other");
  auto all = list_buckets(*h.client, std::nullopt, std::nullopt);
  ASSERT_TRUE(all) << agent::fmt_cli_error(all.error());
  EXPECT_EQ(all->command(), "jov-zib bucket list");
  EXPECT_EQ((*all->data())["buckets"].size(), 2u);
  EXPECT_EQ((*all->data())["owner"]["id"], "fake-owner");
  ASSERT_TRUE(all->pagination());
  EXPECT_EQ(all->pagination()->total_returned, 2u);
  // With no project given, the listing must not send an empty filter header.
  EXPECT_TRUE(zib_headers(h.fake.requests().back()).empty());

  auto filtered = list_buckets(*h.client, std::string("proj"), std::nullopt);
  ASSERT_TRUE(filtered);
  EXPECT_EQ((*filtered->data())["buckets"][0]["project_name"], "proj");
  EXPECT_EQ(filtered->pagination()->total_returned, 1u);

  auto deleted = delete_bucket(*h.client, "photos");
  ASSERT_TRUE(deleted) << agent::fmt_cli_error(deleted.error());
  EXPECT_EQ(*deleted->data(), json::parse(R"({"bucket":"photos","message":"Bucket deleted successfully"})"));
  // A missing bucket is told apart from other failures by its variant and by exit code 4, which
  // scripts calling the command can test.
  auto gone = head_bucket(*h.client, "photos");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().variant(), agent::CliErrorVariant::NotFound);
  EXPECT_EQ(agent::cli_error_exit_code(gone.error()), 4);
}

TEST(BucketOperations, HeadPrefersTheUnprefixedUsableHeader) {
  FakeServiceClient h;
  // Each header pair shows one rule. The empty `x-bucket-region` is passed over for the prefixed
  // `r-2`; both type headers are usable, so the unprefixed `FNS` wins; the redundancy value holds
  // the byte 0x80 and is left out of the record; no storage class is sent, so `STANDARD` is filled
  // in.
  h.fake.on("HEAD", "/photos/?", [](const ObjectRequest&) {
    ObjectReply reply;
    reply.headers = {{"x-bucket-region", ""},
                     {"x-zib-bucket-region", "r-2"},
                     {"x-az-redundancy", "multi\x80"},
                     {"x-bucket-type", "FNS"},
                     {"x-zib-bucket-type", "HNS"}};
    return reply;
  });
  auto head = head_bucket(*h.client, "photos");
  ASSERT_TRUE(head) << agent::fmt_cli_error(head.error());
  EXPECT_EQ(*head->data(), json::parse(R"({"bucket":"photos","bucket_type":"FNS","region":"r-2",
                                           "storage_class":"STANDARD"})"));
}

TEST(BucketOperations, LocationStatAndInfo) {
  FakeServiceClient h;
  // The five bytes stored here are what the stat call later reports as a StorageSize of 5.
  h.fake.put_object("photos", "a", "12345");
  auto location = get_bucket_location(*h.client, "photos");
  ASSERT_TRUE(location) << agent::fmt_cli_error(location.error());
  EXPECT_EQ((*location->data())["Region"], "cn-north-1");
  // The location request is marked by a query name with an empty value, which must still be sent
  // as a pair.
  EXPECT_EQ(h.fake.requests().back().query, (std::vector<std::pair<std::string, std::string>>{{"location", ""}}));

  auto stat = get_bucket_stat(*h.client, "photos");
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->command(), "jov-zib bucket stat");
  EXPECT_EQ((*stat->data())["StorageSize"], 5);

  // Replaces the fake's own answer with text that is not JSON; the info call must hand it back as
  // a JSON string instead of failing.
  h.fake.on("GET", "/photos/?", [](const ObjectRequest&) {
    ObjectReply reply;
    reply.body = "plain words";
    return reply;
  });
  auto info = get_bucket_info(*h.client, "photos");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->command(), "jov-zib bucket info");
  EXPECT_EQ(*info->data(), json("plain words"));
}

TEST(BucketOperations, UndecodableAnswersAreRetriedThenReported) {
  // The argument allows one retry, so a call makes at most two attempts, and each pair of faults
  // below is used up by one call.
  FakeServiceClient h(1);
  ObjectReply no_owner;
  // The object lacks `Owner`, and the padding makes the body longer than 200 characters. The
  // message must quote the 14 characters of the object and 186 spaces, without the final x.
  no_owner.body = R"({"Buckets":[]})" + std::string(300, ' ') + "x";
  h.fake.inject_faults({ObjectFault::answer(no_owner), ObjectFault::answer(no_owner)});
  auto listed = list_buckets(*h.client, std::nullopt, std::nullopt);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().variant(), agent::CliErrorVariant::Unknown);
  EXPECT_EQ(agent::cli_error_exit_code(listed.error()), 1);
  const std::string& message = *listed.error().text();
  EXPECT_TRUE(message.starts_with("Failed to parse ListBuckets response: ")) << message;
  EXPECT_TRUE(message.ends_with(" -- body: " + no_owner.body.substr(0, 200))) << message;
  // Two requests prove that an answer which cannot be decoded is tried again before it is
  // reported.
  EXPECT_EQ(h.fake.request_count(), 2u);

  ObjectReply no_region;
  no_region.body = R"({"ExtranetEndpoint":"e","IntranetEndpoint":"i"})";
  h.fake.inject_faults({ObjectFault::answer(no_region), ObjectFault::answer(no_region)});
  auto location = get_bucket_location(*h.client, "photos");
  ASSERT_FALSE(location);
  EXPECT_TRUE(location.error().text()->starts_with("Failed to parse GetBucketLocation response: "));
  // Unlike the listing error, the location error does not quote the body.
  EXPECT_EQ(location.error().text()->find("body"), std::string::npos);

  ObjectReply fine;
  fine.body = R"({"Buckets":[],"Owner":{"ID":"o"}})";
  // A bad answer followed by a good one must end in success, with nothing of the first attempt
  // left in the result.
  h.fake.inject_faults({ObjectFault::answer(no_owner), ObjectFault::answer(fine)});
  auto retried = list_buckets(*h.client, std::nullopt, std::nullopt);
  ASSERT_TRUE(retried) << agent::fmt_cli_error(retried.error());
  EXPECT_EQ(retried->pagination()->total_returned, 0u);
}

TEST(BucketOperations, BadNamesSendNothing) {
  FakeServiceClient h;
  // The names are too short, start with a hyphen and hold a capital letter. The request count of
  // zero below shows that the check runs before anything is sent.
  for (const char* name : {"ab", "-abc", "Upper"}) {
    auto head = head_bucket(*h.client, name);
    ASSERT_FALSE(head);
    EXPECT_EQ(head.error().variant(), agent::CliErrorVariant::ValidationError);
  }
  EXPECT_EQ(h.fake.request_count(), 0u);
}

}  // namespace
}  // namespace zib::jovzib::domain
