/*
 * Pins down the requests built for the two command sets, whose methods, query names and bodies
 * differ for the same operation. The builders are called directly and their results compared, so
 * nothing is sent. The last test turns to listing: its query, the page size check and the division
 * of one level into files and folders.
 */
#include <gtest/gtest.h>

#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/listing_reports/du_level.hpp"
#include "zib/src/handler/listing_reports/listing_requests.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::object;

constexpr auto kPublic = agent::CommandSetKind::ObjectStorage;
constexpr auto kInternal = agent::CommandSetKind::Compatibility;

// Reduces objects to their keys, so a comparison covers names and order but not sizes or times.
std::vector<std::string> keys(const std::vector<ListedObject>& objects) {
  std::vector<std::string> out;
  for (const auto& o : objects) out.push_back(o.key);
  return out;
}

TEST(RequestBuilders, SurfacesDiffer) {
  EXPECT_EQ(copy_object_query(kPublic), (MethodAndQuery{"PUT", {}}));
  // One set copies with a plain PUT, the other with a POST marked by a query key that has an empty
  // value.
  EXPECT_EQ(copy_object_query(kInternal), (MethodAndQuery{"POST", {{"copyobject", ""}}}));
  EXPECT_EQ(upload_id_query_key(kPublic), "uploadId");
  EXPECT_EQ(upload_id_query_key(kInternal), "uploadID");
  // Part 2 takes 50 bytes from offset 100. Only the internal form carries the range in the query.
  const auto internal = build_upload_part_copy_query("u", 2, 100, 50, kInternal);
  EXPECT_EQ(internal.at("startOffset"), "100");
  EXPECT_EQ(internal.at("partSize"), "50");
  EXPECT_FALSE(build_upload_part_copy_query("u", 2, 100, 50, kPublic).contains("startOffset"));
}

TEST(RequestBuilders, HeadersBodiesAndMethods) {
  // The length header is sent for an empty body too. The flag in the next check adds if-none-match
  // "*", which asks the server to store the object only if none exists.
  EXPECT_EQ(build_put_object_headers({}, 0, false), (platform::HttpHeaders{{"content-length", "0"}}));
  EXPECT_EQ(build_put_object_headers({}, 5, true),
            (platform::HttpHeaders{{"if-none-match", "*"}, {"content-length", "5"}}));
  EXPECT_EQ(part_content_length_headers(7), (platform::HttpHeaders{{"content-length", "7"}}));
  EXPECT_EQ(recursive_mkdir_headers(), (platform::HttpHeaders{{"x-zib-recursive-mkdir", "true"}}));

  const std::vector<domain::CompletedPart> parts{{1, "e1", {}}, {2, "e2", {}}, {3, "", {}}};
  // The internal body is a comma-separated list of number:etag. Part 3 has no etag, so its colon
  // is dropped as well.
  EXPECT_EQ(build_complete_multipart_request("u", parts, kInternal)->body, "1:e1,2:e2,3");
  const auto pub = build_complete_multipart_request("u", {{1, "", {}}}, kPublic);
  ASSERT_TRUE(pub);
  // The JSON form keeps an empty ETag as a field instead of leaving it out.
  EXPECT_EQ(pub->body, R"({"Parts":[{"ETag":"","PartNumber":1}]})");
  EXPECT_EQ(pub->headers.get("content-type"), "application/json");
  EXPECT_EQ(pub->query.at("uploadId"), "u");
  EXPECT_EQ(*build_complete_multipart_request("u", {}, kPublic).error().text(),
            "CompleteMultipartUpload requires at least one part");

  EXPECT_EQ(*parse_presign_method("put"), "PUT");
  EXPECT_EQ(*parse_presign_method("Head"), "HEAD");
  // Letter case is forgiven but spaces are not, so "GET " is refused. The message quotes the input
  // as it was typed.
  for (const auto* bad : {"POST", "GET ", ""}) {
    const auto refused = parse_presign_method(bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(*refused.error().text(), "unsupported presign method '" + std::string(bad) +
                                           "': expected GET, PUT, HEAD, or DELETE");
  }
}

TEST(ListingRequests, QueryMaxKeysAndLevelSplit) {
  // Options that were not given add no query keys, so exactly these two are present.
  EXPECT_EQ(domain::build_list_objects_query(1000),
            (QueryMap{{"list-type", "2"}, {"max-keys", "1000"}}));
  const agent::RunContext run;
  EXPECT_FALSE(check_ls_max_keys(run, 0));
  EXPECT_TRUE(check_ls_max_keys(run, 1));

  // "photos/" is the level itself and is dropped. "photos/empty/" is known only from its marker
  // object, so it is listed as a folder but not as a child prefix.
  const auto level = split_listing_level(
      {"photos/2024/", "photos/2024//"},
      {object("photos/"), object("photos/2024/"), object("photos/a.jpg"), object("photos/empty/"), object("//")},
      "photos/");
  EXPECT_EQ(keys(level.objects), (std::vector<std::string>{"photos/a.jpg", "//"}));
  EXPECT_EQ(level.folder_prefixes, (std::vector<std::string>{"photos/2024/", "photos/empty/"}));
  EXPECT_EQ(level.child_prefixes, (std::vector<std::string>{"photos/2024/"}));
}

}  // namespace
}  // namespace zib::jovzib::handler
