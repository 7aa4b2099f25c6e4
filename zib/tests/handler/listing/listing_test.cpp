/*
 * Checks how raw listing replies become one JSON shape, and how fields are then read from it. A
 * body goes through normalize_listing_value, which accepts XML or JSON, turns the names into snake
 * case and takes off outer wrappers. The result goes to extract_list_items and on to
 * read_listed_object. The later tests feed hand-built JSON straight to the readers, so they cover
 * values that a well-formed reply would not contain. Item counting is tested apart from all this.
 */
#include "zib/src/handler/listing/listing.hpp"

#include <string>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

// A failed parse is recorded together with the body, and null JSON is returned, so the calling
// test runs on and its own comparisons fail as well.
json normalized(std::string_view body) {
  auto value = domain::normalize_listing_value(body, "ListObjects");
  EXPECT_TRUE(value) << body;
  return value ? *value : json();
}

TEST(NormalizeListing, ReadsXmlJsonAndWrappedBodies) {
  // Blank lines before the XML declaration are accepted. The two Contents elements must gather
  // into one list.
  const json from_xml = normalized(
      "\n\n  <?xml version=\"1.0\"?><ListBucketResult><Name>b</Name><IsTruncated>true"
      "</IsTruncated><NextContinuationToken>t2</NextContinuationToken>"
      "<Contents><Key>a.txt</Key><Size>3</Size><ETag>\"e1\"</ETag></Contents>"
      "<Contents><Key>b.txt</Key><Size>5</Size></Contents>"
      "<CommonPrefixes><Prefix>d/</Prefix></CommonPrefixes></ListBucketResult>");
  EXPECT_EQ(json_string_field(from_xml, listing_keys::kObjectsContinuation), "t2");
  const auto items = extract_list_items(from_xml, listing_keys::kObjects);
  // This has to be an ASSERT because items[0] is dereferenced on the next line.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(*domain::read_listed_object(*items[0]), (ListedObject{"a.txt", 3, {}, "\"e1\"", {}}));
  EXPECT_EQ(extract_list_items(from_xml, listing_keys::kCommonPrefixes).size(), 1u);

  const json from_json =
      normalized(R"({"Contents":[{"Key":"k","Size":1}],"NextContinuationToken":"n"})");
  EXPECT_EQ(from_json["contents"][0]["key"], "k");
  EXPECT_EQ(json_string_field(from_json, listing_keys::kObjectsContinuation), "n");

  // Both wrappers come off in one call: data first, then the result inside it.
  const json wrapped = normalized(R"({"data":{"result":{"contents":[]}}})");
  EXPECT_EQ(wrapped, (json{{"contents", json::array()}}));

  // A wrapper may hold the document as a string, which is then parsed in its turn, be it JSON or
  // XML.
  const json embedded = normalized(R"({"data":"{\"Contents\":[{\"Key\":\"z\"}]}"})");
  EXPECT_EQ(embedded["contents"][0]["key"], "z");
  const json embedded_xml = normalized(R"({"body":"<R><KeyCount>0</KeyCount></R>"})");
  EXPECT_EQ(embedded_xml, (json{{"key_count", "0"}}));  // the root's own name is not kept
  // Text that parses as neither is handed back as a plain string and not as an error, unlike a bad
  // outermost body.
  EXPECT_EQ(normalized(R"({"data":"not a document"})"), json("not a document"));
}

TEST(NormalizeListing, WrapperOrderLimitAndErrors) {
  // With both wrappers present, result wins over data and the data sibling is dropped.
  EXPECT_EQ(normalized(R"({"data":{"contents":[]},"result":{"x":1}})"), (json{{"x", 1}}));
  // A listing key beside the wrapper stops the unwrapping, since going into data would lose
  // contents.
  EXPECT_EQ(normalized(R"({"contents":[],"data":{"x":1}})"),
            (json{{"contents", json::array()}, {"data", {{"x", 1}}}}));

  // Nine data layers go in and one is left, so at most eight are taken off.
  std::string nine = R"({"contents":[]})";
  for (int i = 0; i < 9; ++i) nine = R"({"data":)" + nine + "}";
  EXPECT_EQ(normalized(nine), (json{{"data", {{"contents", json::array()}}}}));

  const auto empty = domain::normalize_listing_value("", "ListObjects");
  ASSERT_FALSE(empty);
  // rfind with position 0 tests for a prefix, which leaves the parser's own wording after it free
  // to vary.
  EXPECT_EQ(empty.error().text()->rfind("ListObjects response must be JSON or XML: ", 0), 0u);
  const auto bad_xml = domain::normalize_listing_value("<a><b></a>", "ListParts");
  ASSERT_FALSE(bad_xml);
  EXPECT_EQ(bad_xml.error().text()->rfind("ListParts response XML parse failed: ", 0), 0u);
}

TEST(ListingFields, AliasesAndUsableValues) {
  EXPECT_TRUE(extract_list_items(json{{"contents", "x"}, {"objects", json::array()}},
                                 listing_keys::kObjects)
                  .empty());
  // A lone object counts as a list of one.
  EXPECT_EQ(extract_list_items(json{{"contents", {{"key", "one"}}}}, listing_keys::kObjects).size(),
            1u);
  // The first alias with a usable value wins, and an unsigned number is read as text. In the next
  // check -7 and true are both unusable, so nothing is returned.
  EXPECT_EQ(json_string_field(json{{"key", 7}, {"Key", "s"}}, listing_keys::kKey), "7");
  EXPECT_EQ(json_string_field(json{{"key", -7}, {"Key", true}}, listing_keys::kKey), std::nullopt);

  EXPECT_EQ(domain::read_listed_object(json{{"key", "a"}, {"size", "+12"}})->size, 12u);
  // The text "-1" is no byte count, so the reader moves on to the next alias and takes 5.
  EXPECT_EQ(domain::read_listed_object(json{{"key", "a"}, {"size", "-1"}, {"Size", 5}})->size, 5u);
  // A size that is no byte count is not read as 0: the entry is refused.
  EXPECT_FALSE(domain::read_listed_object(json{{"key", "a"}, {"size", 1.5}}));
  EXPECT_FALSE(domain::read_listed_object(json{{"size", 1}}));

  // The search goes into nested objects and matches the exact spelling, so the top-level "etag" is
  // passed over.
  EXPECT_EQ(find_json_string_field(json{{"etag", "top"}, {"a", {{"ETAG", "inner"}}}}, "ETAG"),
            "inner");
  EXPECT_EQ(snake_case_key("NextContinuationToken"), "next_continuation_token");
  // A capital followed by a small letter starts a new word, hence e_tag, while the run of capitals
  // in UploadID stays together.
  EXPECT_EQ(snake_case_key("ETag"), "e_tag");
  EXPECT_EQ(snake_case_key("UploadID"), "upload_id");
  EXPECT_EQ(snake_case_key("x-zib--meta"), "x_zib_meta");

  std::vector<std::string> list{"a"};
  push_unique_string(list, "a");
  push_unique_string(list, "b");
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
  // Absent optional fields are left out instead of being written as null.
  EXPECT_EQ(du_object_entry({"k", 4, "t", std::nullopt, std::nullopt}).dump(),
            R"({"key":"k","last_modified":"t","size":4})");
}

TEST(ListingManifestCounts, ObjectsVersionsDirectoriesAndOthers) {
  std::vector<ListingManifestItem> items(4);
  items[0].item_type = "object";
  items[0].size = 2;
  items[1].item_type = "version";
  items[1].size = 3;
  items[2].item_type = "directory";
  items[3].item_type = "bucket";
  items[3].size = 10;
  // A version counts as an object, giving 2. The bucket adds to the item count and the bytes only:
  // 2 + 3 + 10 = 15.
  const auto manifest = count_listing_item_types(items);
  EXPECT_EQ(manifest.item_count, 4u);
  EXPECT_EQ(manifest.object_count, 2u);
  EXPECT_EQ(manifest.directory_count, 1u);
  EXPECT_EQ(manifest.total_bytes, 15u);
}

}  // namespace
}  // namespace zib::jovzib::handler
