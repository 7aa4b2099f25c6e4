// Listing answers as JSON values: the normaliser and the lenient readers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/listing_values.hpp"

namespace zib::jovzib::domain {
namespace {

using nlohmann::json;

TEST(NormalizeListingValue, XmlAndJsonBecomeSnakeCaseValues) {
  const auto xml = normalize_listing_value(
      "<ListBucketResult><IsTruncated>true</IsTruncated><Contents><Key>a</Key><Size>5</Size></Contents>"
      "</ListBucketResult>",
      "ListObjects");
  ASSERT_TRUE(xml);
  EXPECT_EQ((*xml)["is_truncated"], "true");
  EXPECT_EQ((*xml)["contents"]["key"], "a");

  const auto wrapped = normalize_listing_value(
      R"({"Result":{"Data":"{\"Contents\":[{\"Key\":\"k\"}],\"NextMarker\":\"m\"}"}})", "ListObjects");
  ASSERT_TRUE(wrapped) << agent::fmt_cli_error(wrapped.error());
  EXPECT_EQ((*wrapped)["next_marker"], "m");
  EXPECT_EQ((*wrapped)["contents"][0]["key"], "k");
}

TEST(NormalizeListingValue, UnreadableBodiesAreValidationErrors) {
  const auto xml = normalize_listing_value("<A><B></A>", "ListParts");
  ASSERT_FALSE(xml);
  EXPECT_EQ(xml.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_TRUE(xml.error().text()->starts_with("ListParts response XML parse failed: xml parse error: "));
  const auto other = normalize_listing_value("not json", "ListObjects");
  ASSERT_FALSE(other);
  EXPECT_TRUE(other.error().text()->starts_with("ListObjects response must be JSON or XML: "));
}

TEST(LenientReaders, FirstQualifyingAliasWins) {
  const json value = json::parse(R"({
    "flag_text": "TRUE", "flag_number": 1, "flag": false,
    "bad_part": -1, "big": 4294967296, "big_text": "4294967296", "part_text": "+7", "part": 7,
    "token_number": 42, "token_empty": "", "items": {"only": 1}, "list": [1, 2], "text": "t"})");
  EXPECT_EQ(json_bool_by_aliases(value, {"missing", "flag_number", "flag_text"}), true);
  EXPECT_EQ(json_bool_by_aliases(value, {"flag"}), false);
  EXPECT_EQ(json_bool_by_aliases(value, {"flag_number", "text"}), std::nullopt);
  EXPECT_EQ(json_u32_by_aliases(value, {"bad_part", "part"}), 7u);
  EXPECT_EQ(json_u32_by_aliases(value, {"big", "big_text"}), std::nullopt);
  EXPECT_EQ(json_u32_by_aliases(value, {"big", "part_text"}), 7u);
  EXPECT_EQ(json_string_field(value, {"token_number"}), "42");
  EXPECT_EQ(json_string_field(value, {"token_empty", "text"}), "");
  EXPECT_EQ(json_string_field(value, {"list", "bad_part"}), std::nullopt);
  EXPECT_EQ(extract_list_items(value, {"text", "items"}).size(), 1u);
  EXPECT_EQ(extract_list_items(value, {"list"}).size(), 2u);
  EXPECT_TRUE(extract_list_items(value, {"missing"}).empty());
}

TEST(ParseListedObject, ReadsAliasesAndDefaultsTheSize) {
  const auto object = parse_listed_object(json::parse(
      R"({"Key":"a","Size":"18446744073709551615","ETag":"\"e\"","StorageClass":"COLD","LastModified":"t"})"));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->size, 18446744073709551615ULL);
  EXPECT_EQ(object->etag, "\"e\"");
  EXPECT_EQ(object->storage_class, "COLD");
  EXPECT_EQ(parse_listed_object(json::parse(R"({"key":"b","size":"big"})"))->size, 0u);
  EXPECT_EQ(parse_listed_object(json::parse(R"({"key":"b"})"))->size, 0u);
  EXPECT_FALSE(parse_listed_object(json::parse(R"({"size":1})")));
  EXPECT_EQ(common_prefix_value(json("p/")), "p/");
  EXPECT_EQ(common_prefix_value(json::parse(R"({"prefix":"q/"})")), "q/");
  EXPECT_EQ(common_prefix_value(json::parse(R"({"Prefix":1,"prefix":"q/"})")), std::nullopt);
}

}  // namespace
}  // namespace zib::jovzib::domain
