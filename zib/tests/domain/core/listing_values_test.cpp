// Listing answers as JSON values: the normaliser and the lenient readers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/listing_values.hpp"

namespace zib::jovzib::domain {
namespace {

using nlohmann::json;

// Both formats must give the same shape, so that later readers need not know which one the service
// sent. The root element of the XML is dropped and its text stays text: `true` is a string here,
// not a boolean.
TEST(NormalizeListingValue, XmlAndJsonBecomeSnakeCaseValues) {
  const auto xml = normalize_listing_value(
      "<ListBucketResult><IsTruncated>true</IsTruncated><Contents><Key>a</Key><Size>5</Size></Contents>"
      "</ListBucketResult>",
      "ListObjects");
  ASSERT_TRUE(xml);
  EXPECT_EQ((*xml)["is_truncated"], "true");
  EXPECT_EQ((*xml)["contents"]["key"], "a");

  // The listing sits as JSON text inside `Result.Data`. It has to be unwrapped and parsed a second
  // time before its keys are renamed.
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
  // The operation name given by the caller opens the message, and the wording after it tells
  // broken XML apart from text that is neither format.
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
  // Aliases are tried in the order given. The missing name and the number 1 do not qualify as
  // booleans, so `TRUE` decides.
  EXPECT_EQ(json_bool_by_aliases(value, {"missing", "flag_number", "flag_text"}), true);
  EXPECT_EQ(json_bool_by_aliases(value, {"flag"}), false);
  // The text `t` is not taken as true by this reader, so no alias is left.
  EXPECT_EQ(json_bool_by_aliases(value, {"flag_number", "text"}), std::nullopt);
  // A value that does not fit is skipped, not reported: -1 gives way to 7. In the next check
  // 4294967296 is one above the 32-bit limit as a number and as text, so nothing is returned.
  EXPECT_EQ(json_u32_by_aliases(value, {"bad_part", "part"}), 7u);
  EXPECT_EQ(json_u32_by_aliases(value, {"big", "big_text"}), std::nullopt);
  EXPECT_EQ(json_u32_by_aliases(value, {"big", "part_text"}), 7u);
  // An unsigned number is given as its digits, while the array and the negative number two checks
  // below do not qualify.
  EXPECT_EQ(json_string_field(value, {"token_number"}), "42");
  // An empty string qualifies and ends the search, so a caller must handle an empty token itself.
  EXPECT_EQ(json_string_field(value, {"token_empty", "text"}), "");
  EXPECT_EQ(json_string_field(value, {"list", "bad_part"}), std::nullopt);
  // A string is no list and is passed over. A lone object counts as a list of one, which is what a
  // single XML entry looks like after normalising.
  EXPECT_EQ(extract_list_items(value, {"text", "items"}).size(), 1u);
  EXPECT_EQ(extract_list_items(value, {"list"}).size(), 2u);
  EXPECT_TRUE(extract_list_items(value, {"missing"}).empty());
}

TEST(ParseListedObject, ReadsAliasesAndDefaultsTheSize) {
  const auto object = read_listed_object(json::parse(
      R"({"Key":"a","Size":"18446744073709551615","ETag":"\"e\"","StorageClass":"COLD","LastModified":"t"})"));
  ASSERT_TRUE(object);
  // Sizes may come as text and use the full 64 bits; this one is the largest value that fits. A
  // missing size gives 0, but a missing key is an error.
  EXPECT_EQ(object->size, 18446744073709551615ULL);
  EXPECT_EQ(object->etag, "\"e\"");
  EXPECT_EQ(object->storage_class, "COLD");
  EXPECT_EQ(read_listed_object(json::parse(R"({"key":"b"})"))->size, 0u);
  EXPECT_FALSE(read_listed_object(json::parse(R"({"size":1})")));
  EXPECT_EQ(common_prefix_value(json("p/")), "p/");
  EXPECT_EQ(common_prefix_value(json::parse(R"({"prefix":"q/"})")), "q/");
  // Here the first alias present decides: `Prefix` holds a number, so the readable `prefix` after
  // it is not tried.
  EXPECT_EQ(common_prefix_value(json::parse(R"({"Prefix":1,"prefix":"q/"})")), std::nullopt);
}

// An entry that cannot be read whole is a failure with its reason, never an
// entry dropped or a size read as 0.
TEST(ParseListedObject, RefusesEntriesThatLie) {
  struct Case {
    const char* body;
    const char* reason;
  };
  // The same faults are given as XML and as JSON, since a reader could treat them differently. The
  // long size is 2 to the power of 70, too large for 64 bits; read loosely, it or -5 could turn
  // into a false size.
  const std::vector<Case> cases = {
      {"<ListBucketResult><Contents><Key>a</Key><Key>b</Key><Size>1</Size></Contents></ListBucketResult>",
       "Key is not one text"},
      {"<ListBucketResult><Contents><Key>a</Key><Size>1180591620717411303424</Size></Contents></ListBucketResult>",
       "the Size of 'a'"},
      {"<ListBucketResult><Contents><Key>a</Key><Size>-5</Size></Contents></ListBucketResult>", "the Size of 'a'"},
      {R"({"Contents":[{"Key":"a","Size":-5}]})", "the Size of 'a'"},
      {R"({"Contents":[{"Key":"a","Size":1180591620717411303424}]})", "the Size of 'a'"},
      {R"({"Contents":[{"Key":"a","Size":"big"}]})", "the Size of 'a'"},
      {R"({"Contents":[{"Key":["a","b"]}]})", "Key is not one text"},
      {R"({"Contents":[{"Size":1}]})", "has no Key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto value = normalize_listing_value(c.body, "ListObjects");
    // Normalising must succeed for every body, so the refusal below comes from reading the entry
    // and not from the format.
    ASSERT_TRUE(value) << agent::fmt_cli_error(value.error());
    const auto entries = extract_list_items(*value, {"contents"});
    ASSERT_EQ(entries.size(), 1u);
    const auto object = read_listed_object(entries[0]);
    ASSERT_FALSE(object);
    // Looks for the reason inside the message, so the text around it may change freely.
    EXPECT_NE(object.error().find(c.reason), std::string::npos) << object.error();
  }
}

// A JSON listing keeps the bytes of a key that is not UTF-8, as an XML one
// does: two such keys stay two keys, each asked for as it is stored.
TEST(NormalizeListingValue, JsonKeysKeepBytesThatAreNotUtf8) {
  const std::string mark = "\xF4\x8F\xBF\xBD";  // the stand-in character itself, in a key
  // The first two keys differ in one invalid byte and would become equal if both bytes were
  // replaced by the same character. The third holds the mark as raw bytes, and the fourth as an
  // escaped surrogate pair that decodes to the same U+10FFFD; both must come through unchanged,
  // along with the character after the mark.
  const std::string body = "{\"Contents\":[{\"Key\":\"a\xFF.txt\",\"Size\":1},{\"Key\":\"a\xFE.txt\"},"
                           "{\"Key\":\"m" + mark + "\xC3\x80\"},{\"Key\":\"e\\uDBFF\\uDFFD\xC4\x81\"},"
                           "{\"Key\":\"plain \xC3\xA9\"}],\"Name\":\"b\xFF\"}";
  const auto value = normalize_listing_value(body, "ListObjects");
  ASSERT_TRUE(value) << agent::fmt_cli_error(value.error());
  std::vector<std::string> keys;
  for (const json& entry : extract_list_items(*value, {"contents"})) {
    const auto object = read_listed_object(entry);
    ASSERT_TRUE(object) << object.error();
    keys.push_back(object->key);
  }
  const std::vector<std::string> expected = {"a\xFF.txt", "a\xFE.txt", "m" + mark + "\xC3\x80",
                                             "e" + mark + "\xC4\x81", "plain \xC3\xA9"};
  // Comparing the whole list checks the order and the number of keys as well as their bytes.
  EXPECT_EQ(keys, expected);
  // Members outside the entries keep their invalid bytes too.
  EXPECT_EQ((*value)["name"], "b\xFF");
}

}  // namespace
}  // namespace zib::jovzib::domain
