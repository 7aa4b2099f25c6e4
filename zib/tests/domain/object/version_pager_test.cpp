// The version pager against the loopback fake object service.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/domain/object/version_pager.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::domain {
namespace {

using testing::FakeServiceClient;
using testing::json_answer;
using testing::query_value;
using testkit::ObjectFault;
using testkit::ObjectReply;
using testkit::ObjectRequest;

// A broken answer, page joining, ordering and prefix grouping are checked in one listing. The key
// b is stored before a, yet a comes first in the result, and dir/c and dir/d fold into the single
// prefix dir/ because of the "/" delimiter.
TEST(VersionPager, XmlPagesWithVersionsAndDeleteMarkers) {
  FakeServiceClient h;
  h.fake.put_object_version("photos", "b", "v1", "one");
  h.fake.put_object_version("photos", "b", "v2", "two");
  h.fake.put_delete_marker("photos", "b", "v3");
  h.fake.put_object_version("photos", "a", "v9", "x");
  h.fake.put_object("photos", "dir/c", "c");
  h.fake.put_object("photos", "dir/d", "d");
  h.fake.set_page_limit(2);
  ObjectReply broken;
  broken.body = "<ListVersionsResult><Version>";
  // The first answer is XML cut off in mid-element. The client allows three retries, and the
  // listing must still succeed, so a body that cannot be parsed has to be asked for again.
  h.fake.inject_faults({ObjectFault::answer(broken)});
  auto listing = list_all_object_versions(*h.client, "photos", std::string(""), std::string("/"));
  ASSERT_TRUE(listing) << agent::fmt_cli_error(listing.error());
  // Each version with its size; a delete marker has none.
  EXPECT_EQ(listing->entries,
            (std::vector<VersionEntry>{{"a", "v9", 1}, {"b", "v1", 3}, {"b", "v2", 3}, {"b", "v3", 0}}));
  EXPECT_EQ(listing->common_prefixes, std::vector<std::string>{"dir/"});
  const auto requests = h.fake.requests();
  // Five listed items (a/v9, three of b, and dir/ counted as one) at two a page need three pages,
  // and the broken answer adds a fourth request.
  EXPECT_GE(requests.size(), 4u);
  EXPECT_EQ(query_value(requests[0], "versions"), "");
  EXPECT_EQ(query_value(requests[0], "max-keys"), "1000");
  // The prefix was passed as an empty string, so the parameter is present with an empty value; an
  // optional without a value would not equal "".
  EXPECT_EQ(query_value(requests[0], "prefix"), "");
  EXPECT_TRUE(query_value(requests.back(), "key-marker"));
}

// A version, delete marker or common prefix outside the prefix asked for,
// on the last page: the listing fails naming it.
TEST(VersionPager, EntriesOutsideThePrefixEndTheListing) {
  for (const std::string& stray : {std::string("other/v"), std::string("gone"), std::string("other/")}) {
    SCOPED_TRACE(stray);
    FakeServiceClient h;
    h.fake.create_bucket("photos");
    h.fake.put_object_version("photos", "dir/a", "v1", "one");
    h.fake.put_object_version("photos", "dir/b", "v1", "two");
    h.fake.put_object_version("photos", "other/v", "v1", "outside");
    h.fake.put_delete_marker("photos", "gone", "dm1");
    // Two keys lie under dir/, so one item a page forces at least two pages, and the stray has to
    // be caught after an earlier page was accepted.
    h.fake.set_page_limit(1);
    h.fake.add_listing_strays("photos", "dir/", {stray}, testkit::FakeObjectService::Listing::Versions);
    auto listing = list_all_object_versions(*h.client, "photos", std::string("dir/"), std::nullopt);
    ASSERT_FALSE(listing);
    EXPECT_EQ(*listing.error().text(),
              "ListObjectVersions response listed \"" + stray + "\" outside the requested prefix \"dir/\"");
  }
}

TEST(VersionPager, LenientJsonPages) {
  FakeServiceClient h;
  h.fake.on("GET", "/photos/?", [&](const ObjectRequest& request) {
    nlohmann::json value;
    if (!query_value(request, "key-marker")) {
      // Versions is a single object here, not an array, and its VersionId is the number 17, which
      // must come out as the text "17". The delete marker m has no VersionId and must be left out.
      value = {{"IsTruncated", true},
               {"NextKeyMarker", "k"},
               {"Versions", {{"Key", "k"}, {"VersionId", 17}}},
               {"DeleteMarkers", {{{"Key", "m"}}, {{"Key", "n"}, {"VersionId", "dm"}}}},
               {"CommonPrefixes", {{{"Prefix", "p/"}}}}};
    } else {
      value = {{"Versions", {{{"Key", "a"}, {"VersionId", "1"}}}}, {"CommonPrefixes", {{{"Prefix", "p/"}}}}};
    }
    ObjectReply reply;
    reply.body = value.dump();
    return reply;
  });
  auto listing = list_all_object_versions(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_TRUE(listing) << agent::fmt_cli_error(listing.error());
  // Page one gave k and n, page two gave a, yet a leads, so the entries are ordered across pages.
  // The prefix p/ came on both pages and is kept once.
  EXPECT_EQ(listing->entries, (std::vector<VersionEntry>{{"a", "1"}, {"k", "17"}, {"n", "dm"}}));
  EXPECT_EQ(listing->common_prefixes, std::vector<std::string>{"p/"});
  const auto last = h.fake.requests().back();
  EXPECT_EQ(query_value(last, "key-marker"), "k");
  // Page one gave only NextKeyMarker, so the next request carries no version-id-marker; a prefix
  // of nullopt is likewise not sent at all.
  EXPECT_FALSE(query_value(last, "version-id-marker"));
  EXPECT_FALSE(query_value(last, "prefix"));
}

TEST(VersionPager, TruncatedPageWithoutMarkersIsAnError) {
  FakeServiceClient h;
  h.fake.on("GET", "/photos/?", [&](const ObjectRequest&) {
    ObjectReply reply;
    // IsTruncated is the text "true" and must still count as true, otherwise the empty page would
    // pass for a complete listing.
    reply.body = R"({"IsTruncated":"true","Versions":[]})";
    return reply;
  });
  auto listing = list_all_object_versions(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_FALSE(listing);
  EXPECT_EQ(*listing.error().text(), "truncated ListObjectVersions response is missing pagination markers");
  // One request although three retries are allowed: unlike the cut-off XML above, a page that
  // parses but lacks its markers is not asked for again.
  EXPECT_EQ(h.fake.request_count(), 1u);
}

}  // namespace
}  // namespace zib::jovzib::domain
