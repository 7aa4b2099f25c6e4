// The object listing pagers against the loopback fake object service: small
// pages followed through continuation tokens, the level-by-level walk,
// truncated pages without a token, and answers that decode only on retry.

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::domain {
namespace {

using testing::FakeServiceClient;
using testing::json_answer;
using testing::query_value;
using testkit::ObjectFault;
using testkit::ObjectReply;
using testkit::ObjectRequest;

// Keeps the order of the listing, so comparing its result checks the sorting as well as the set of
// keys.
std::vector<std::string> keys_of(const std::vector<ListedObject>& objects) {
  std::vector<std::string> keys;
  for (const auto& object : objects) keys.push_back(object.key);
  return keys;
}

// Each object's content is its own key, so its size is the key's length: "dir/b" has 5 bytes. The
// tree has three levels: the root, dir/ and dir/sub/.
void fill_tree(testkit::FakeObjectService& fake) {
  for (const char* key : {"a.txt", "dir/b", "dir/c", "dir/sub/d", "dir/sub/e", "dir/sub/f", "z"}) {
    fake.put_object("photos", key, std::string(key));
  }
}

TEST(ListObjectsPagers, SmallPagesAreFollowedThroughTokens) {
  FakeServiceClient h;
  fill_tree(h.fake);
  // The level dir/ has three entries, two objects and one rolled-up prefix, so a limit of 2 makes
  // it two pages and two requests.
  h.fake.set_page_limit(2);
  auto level = list_prefix_level(*h.client, "photos", std::string("dir/"), std::string("/"));
  ASSERT_TRUE(level) << agent::fmt_cli_error(level.error());
  EXPECT_EQ(keys_of(level->objects), (std::vector<std::string>{"dir/b", "dir/c"}));
  EXPECT_EQ(level->prefixes, std::vector<std::string>{"dir/sub/"});
  EXPECT_EQ(level->objects[0].size, 5u);
  ASSERT_EQ(h.fake.request_count(), 2u);
  const auto requests = h.fake.requests();
  EXPECT_EQ(query_value(requests[0], "list-type"), "2");
  // The pager still asks for 1000 keys; it is the service that cuts the page, so the end must be
  // judged by the answer and not by the number of entries.
  EXPECT_EQ(query_value(requests[0], "max-keys"), "1000");
  EXPECT_FALSE(query_value(requests[0], "continuation-token"));
  EXPECT_TRUE(query_value(requests[1], "continuation-token"));

  // Reading one page does not follow its token: with seven keys and a limit of 2 it comes back
  // truncated, and the caller gets the token. An absent prefix is left out of the query.
  auto page = list_objects_page(*h.client, "photos", std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->is_truncated);
  EXPECT_TRUE(page->next_continuation_token);
  EXPECT_TRUE(page->request_id && page->request_id->starts_with("fake-"));
  EXPECT_FALSE(query_value(h.fake.requests().back(), "prefix"));
}

TEST(ListObjectsPagers, HierarchicalWalkListsEveryLevelOnce) {
  // The result must not depend on the concurrency, and 0 must still complete the walk.
  for (const std::size_t concurrency : {0u, 1u, 3u}) {
    FakeServiceClient h;
    fill_tree(h.fake);
    h.fake.set_page_limit(2);
    std::size_t levels = 0;
    WalkOptions options;
    options.list_concurrency = concurrency;
    options.on_level_scanned = [&](std::size_t, std::size_t) { ++levels; };
    auto all = list_objects_hierarchical(*h.client, "photos", std::nullopt, options);
    ASSERT_TRUE(all) << agent::fmt_cli_error(all.error());
    EXPECT_EQ(keys_of(*all), (std::vector<std::string>{"a.txt", "dir/b", "dir/c", "dir/sub/d", "dir/sub/e",
                                                       "dir/sub/f", "z"}));
    // One call for each level, not for each page: the root, dir/ and dir/sub/, although a page
    // holds at most two entries.
    EXPECT_EQ(levels, 3u);
    // Deeper levels are known only from the root's answer, so the first request is the root's at
    // any concurrency.
    const auto first = h.fake.requests().front();
    EXPECT_EQ(query_value(first, "prefix"), "");  // the root is asked with an empty prefix
    EXPECT_EQ(query_value(first, "delimiter"), "/");
  }
}

TEST(ListObjectsPagers, RepeatedPrefixesAndKeysAreTakenOnce) {
  FakeServiceClient h;
  std::mutex mutex;
  // Counts the requests for each prefix. The walk lists two levels at a time, so the handler may
  // run in parallel and takes the mutex to update the map.
  std::map<std::string, int> asked;
  h.fake.on("GET", "/photos/?", [&](const ObjectRequest& request) {
    // "?" marks a request that has no prefix at all, to tell it from the root's empty prefix.
    const std::string prefix = query_value(request, "prefix").value_or("?");
    {
      const std::lock_guard lock(mutex);
      ++asked[prefix];
    }
    // Prefixes repeated within an answer and across levels (the level
    // itself among its own prefixes), keys repeated within a level; every
    // entry lies below the prefix asked for.
    if (prefix.empty()) {
      return json_answer({{"CommonPrefixes", {{{"Prefix", "a/"}}, {{"Prefix", "b/"}}, {{"Prefix", "a/"}}}}});
    }
    if (prefix == "a/") {
      // Contents is a single object here, not an array, and must be read as a list of one.
      return json_answer({{"Contents", {{"Key", "a/x"}}},
                          {"CommonPrefixes", {{{"Prefix", "a/s/"}}, {{"Prefix", "a/"}}, {{"Prefix", "a/s/"}}}}});
    }
    // The level names itself as its own child; a walk that followed this again would never end.
    if (prefix == "a/s/") return json_answer({{"Contents", {{"Key", "a/s/z"}}}, {"CommonPrefixes", {{"Prefix", "a/s/"}}}});
    return json_answer({{"Contents", {{{"Key", "b/y"}}, {{"Key", "b/y"}}}}});
  });
  WalkOptions options;
  options.list_concurrency = 2;
  auto all = list_objects_hierarchical(*h.client, "photos", std::nullopt, options);
  ASSERT_TRUE(all) << agent::fmt_cli_error(all.error());
  // Keys are in order across levels, not grouped by level: "a/s/z" comes before "a/x" although it
  // lies deeper. The doubled "b/y" appears once.
  EXPECT_EQ(keys_of(*all), (std::vector<std::string>{"a/s/z", "a/x", "b/y"}));
  // One request for each prefix, however often the answers named it.
  EXPECT_EQ(asked, (std::map<std::string, int>{{"", 1}, {"a/", 1}, {"a/s/", 1}, {"b/", 1}}));
}

TEST(ListObjectsPagers, LenientJsonAnswers) {
  FakeServiceClient h;
  h.fake.on("GET", "/photos/?", [&](const ObjectRequest& request) {
    if (!query_value(request, "continuation-token")) {
      // Three loose forms at once: a boolean as a word, NextMarker in place of the usual token,
      // and a size as text, which must keep all 64 bits.
      return json_answer({{"IsTruncated", "TRUE"},
                          {"NextMarker", "m-1"},
                          {"Contents", {{"Key", "k1"}, {"Size", "18446744073709551615"}}}});
    }
    // This last page has no token, so the listing succeeds because the number 1 is not taken as
    // truncated; otherwise it would fail for the missing token.
    return json_answer({{"IsTruncated", 1}, {"Contents", {{{"Key", "k0"}}}}});
  });
  auto level = list_prefix_level(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_TRUE(level) << agent::fmt_cli_error(level.error());
  // k0 came on the second page but sorts first, so the pages are merged in key order.
  EXPECT_EQ(keys_of(level->objects), (std::vector<std::string>{"k0", "k1"}));
  EXPECT_EQ(level->objects[0].size, 0u);  // no Size: nothing to count
  EXPECT_EQ(level->objects[1].size, 18446744073709551615ULL);
  EXPECT_EQ(query_value(h.fake.requests().back(), "continuation-token"), "m-1");
}

// Lenient in form, never in meaning: a Size that is no byte count, or an
// entry without a Key, is not read as 0 or passed over.
TEST(ListObjectsPagers, JsonEntriesThatLieAreParseErrors) {
  for (const nlohmann::json& entry : {nlohmann::json{{"Key", "k0"}, {"Size", "many"}}, nlohmann::json{{"NoKey", "x"}}}) {
    SCOPED_TRACE(entry.dump());
    FakeServiceClient h;
    h.fake.on("GET", "/photos/?", [&](const ObjectRequest&) { return json_answer({{"Contents", {entry}}}); });
    auto level = list_prefix_level(*h.client, "photos", std::nullopt, std::nullopt);
    ASSERT_FALSE(level);
    // Only part of the text is compared, since its details differ between the two entries.
    EXPECT_NE(agent::fmt_cli_error(level.error()).find("Failed to parse ListObjects response"), std::string::npos)
        << agent::fmt_cli_error(level.error());
  }
}

TEST(ListObjectsPagers, TruncatedPageWithoutTokenIsAnError) {
  FakeServiceClient h;
  h.fake.on("GET", "/photos/?", [&](const ObjectRequest&) {
    ObjectReply reply;
    // A page that says more follows but gives no token cannot be continued; returning its one key
    // would pass off a partial listing as complete.
    reply.body = "<ListBucketResult><IsTruncated>true</IsTruncated><Contents><Key>k</Key></Contents></ListBucketResult>";
    return reply;
  });
  auto level = list_prefix_level(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_FALSE(level);
  // The answer decoded well, so the error is one of validation and not of parsing.
  EXPECT_EQ(level.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_EQ(*level.error().text(), "truncated ListObjects JSON response is missing a continuation token");

  ::testing::internal::CaptureStderr();
  auto walk = list_objects_hierarchical(*h.client, "photos", std::string("p/"), WalkOptions{});
  // Capture ends before the assertion, because a failed ASSERT leaves the test at once and stderr
  // would stay redirected for later tests.
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(walk);
  // The walk also reports on stderr which level failed, besides returning the error.
  EXPECT_EQ(err,
            "error: failed to scan zib://photos/p/: Validation error: truncated ListObjects JSON response is missing "
            "a continuation token\n");
}

TEST(ListObjectsPagers, RepeatedTokenEndsThePaging) {
  FakeServiceClient h;
  h.fake.on("GET", "/photos/?", [&](const ObjectRequest&) {
    return json_answer({{"IsTruncated", true}, {"NextContinuationToken", "same"}, {"Contents", {{"Key", "k"}}}});
  });
  auto level = list_prefix_level(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_FALSE(level);
  EXPECT_EQ(*level.error().text(),
            "truncated ListObjects JSON response repeated a marker it gave before (same); the listing would never end");
  // The first request, without a token, gets "same"; the second sends it and gets it again, which
  // ends the listing.
  EXPECT_EQ(h.fake.request_count(), 2u);
}

TEST(ListObjectsPagers, TokensThatCycleEndThePaging) {
  FakeServiceClient h;
  h.fake.on("GET", "/photos/?", [&](const ObjectRequest& request) {
    // The first request has no token and gets A, A gets B, and B gets A again.
    const bool on_a = query_value(request, "continuation-token") == "A";
    return json_answer({{"IsTruncated", true}, {"NextContinuationToken", on_a ? "B" : "A"}, {"Contents", {{"Key", "k"}}}});
  });
  auto level = list_prefix_level(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_FALSE(level);
  EXPECT_NE(level.error().text()->find("repeated a marker it gave before (A)"), std::string::npos) << *level.error().text();
  // The repeat shows on the third answer. Comparing with just the previous token would miss it,
  // since A and B alternate, so earlier tokens must be remembered too.
  EXPECT_EQ(h.fake.request_count(), 3u);
}

// A key or common prefix outside the prefix asked for, on a later page of
// a listing, of a level of a walk: the listing fails naming it.
TEST(ListObjectsPagers, EntriesOutsideThePrefixOnALaterPageEndTheListing) {
  // The key "dir/../z" is listed by the store itself, rolled up into the
  // common prefix "dir/../" (it sorts first, so on the first page).
  const struct {
    std::vector<std::string> strays;
    bool dot_dot_stored;
    std::string named;
  } cases[] = {{{"a.txt"}, false, "a.txt"}, {{"other/"}, false, "other/"}, {{}, true, "dir/../"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    FakeServiceClient h;
    fill_tree(h.fake);
    // "dir/../" does begin with "dir/" as text, yet it climbs out of it, so a plain comparison of
    // beginnings would let it through.
    if (c.dot_dot_stored) h.fake.put_object("photos", "dir/../z", "z");
    // One entry per page puts the added strays on a page after the good entries dir/b and dir/c.
    h.fake.set_page_limit(1);
    h.fake.add_listing_strays("photos", "dir/", c.strays);
    // The level listing and the walk must give the same reason; the walk puts the location in
    // front of it.
    const std::string expected =
        "ListObjects response listed \"" + c.named + "\" outside the requested prefix \"dir/\"";
    auto level = list_prefix_level(*h.client, "photos", std::string("dir/"), std::string("/"));
    ASSERT_FALSE(level);
    EXPECT_EQ(level.error().variant(), agent::CliErrorVariant::ValidationError);
    EXPECT_EQ(*level.error().text(), expected);
    // The count is not checked for the stored "dir/../", which sorts first and already fails the
    // first page.
    if (!c.dot_dot_stored) {
      EXPECT_GE(h.fake.request_count(), 3u);  // the stray came on the last page
    }

    ::testing::internal::CaptureStderr();
    auto walk = list_objects_hierarchical(*h.client, "photos", std::string("dir/"), WalkOptions{});
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(walk);
    EXPECT_EQ(err, "error: failed to scan zib://photos/dir/: Validation error: " + expected + "\n");
  }
}

TEST(ListObjectsPagers, TheWholeBucketTakesEveryKeyThatStaysInIt) {
  FakeServiceClient h;
  // "a/../b" goes up once but stays within the bucket, so with no prefix asked for it is a valid
  // key, as is one with a leading slash.
  for (const char* key : {"/abs/x", "a/../b", "a/./c", "plain"}) h.fake.put_object("photos", key, "x");
  auto level = list_prefix_level(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_TRUE(level) << agent::fmt_cli_error(level.error());
  EXPECT_EQ(keys_of(level->objects), (std::vector<std::string>{"/abs/x", "a/../b", "a/./c", "plain"}));

  // "../up" climbs above the bucket itself. This one key fails the whole listing, although the
  // four others are still there.
  h.fake.put_object("photos", "../up", "x");
  auto climbing = list_prefix_level(*h.client, "photos", std::nullopt, std::nullopt);
  ASSERT_FALSE(climbing);
  EXPECT_EQ(*climbing.error().text(), "ListObjects response listed \"../up\" outside the requested prefix \"\"");
}

TEST(ListObjectsPagers, AnswerThatFailsToDecodeIsSentAgain) {
  FakeServiceClient h;
  fill_tree(h.fake);
  ObjectReply broken;
  broken.body = "<ListBucketResult><Contents>";
  // The first answer breaks off inside the XML, the second connection is dropped, and the third
  // attempt reaches the real tree, hence three requests below.
  h.fake.inject_faults({ObjectFault::answer(broken), ObjectFault::drop()});
  auto level = list_prefix_level(*h.client, "photos", std::string(""), std::string("/"));
  ASSERT_TRUE(level) << agent::fmt_cli_error(level.error());
  EXPECT_EQ(keys_of(level->objects), (std::vector<std::string>{"a.txt", "z"}));
  EXPECT_EQ(h.fake.request_count(), 3u);

  FakeServiceClient never(1);
  // Both prepared answers are broken, so retrying does not help and the caller gets the decoding
  // failure itself as the error.
  never.fake.inject_faults({ObjectFault::answer(broken), ObjectFault::answer(broken)});
  auto failed = list_objects_page(*never.client, "photos", std::nullopt, std::nullopt, std::nullopt);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text()->starts_with("ListObjects response XML parse failed: "));
}

}  // namespace
}  // namespace zib::jovzib::domain
