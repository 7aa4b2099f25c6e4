// XML to JSON conversion, the XML sniffing and the snake_case key rules.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/xml_json.hpp"

namespace zib::jovzib::domain {
namespace {

using nlohmann::json;

// Leading blanks are skipped, then a < must be followed by something that can open markup: a
// letter, ? or !. A space, a digit or the end of input after it is refused. Only the start is
// examined, so a positive answer does not promise a well-formed document.
TEST(LooksLikeXml, SniffsTheFirstMarkup) {
  const struct {
    std::string_view bytes;
    bool xml;
  } cases[] = {
      {"<a/>", true},           {" \t\r\n\f<?xml version=\"1.0\"?>", true},
      {"<!-- c --><a/>", true}, {"<", false},
      {"< a>", false},          {"<1>", false},
      {"\xEF\xBB\xBF<a/>", false},  // a byte-order mark first is no XML
      {"{\"a\":1}", false},     {"", false},
      {"\x80<a/>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_like_xml(c.bytes), c.xml) << c.bytes;
}

// The shape depends on the count: B occurs twice and becomes an array, E occurs once and stays a
// string. The empty C gives an empty string, and blanks around 2 are trimmed. Attributes, comments
// and the DOCTYPE leave no trace, and the > inside the quoted attribute does not end the tag.
TEST(XmlToJson, RepeatedNamesBecomeArraysAndTheRootNameIsDropped) {
  const auto value = xml_to_json(
      "  <?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a ANY>]><A attr=\"x>y\"><!-- note --><B>1</B>\n"
      "  <B> 2 </B><C/><D><E>only</E></D></A>");
  ASSERT_TRUE(value) << value.error();
  EXPECT_EQ(*value, json::parse(R"({"B":["1","2"],"C":"","D":{"E":"only"}})"));
}

// Trimming and entity decoding apply to ordinary text but not to CDATA. In m the pieces x, " y "
// and z are joined in order, giving "x y z" with the inner blanks kept.
TEST(XmlToJson, TextEntitiesAreResolvedAndCdataIsKeptAsWritten) {
  const auto value = xml_to_json(
      "<r><t>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#65;&#x42;</t>"
      "<c><![CDATA[ <raw> &amp; kept ]]></c><m>x<![CDATA[ y ]]>z</m><n>18446744073709551616</n></r>");
  ASSERT_TRUE(value) << value.error();
  EXPECT_EQ((*value)["t"], "a <b> & \"c\" 'd' AB");
  EXPECT_EQ((*value)["c"], " <raw> &amp; kept ");
  EXPECT_EQ((*value)["m"], "x y z");
  EXPECT_EQ((*value)["n"], "18446744073709551616");  // leaves stay strings: large numbers stay exact
}

// Once an element has a child it becomes an object, which has no place for the text around that
// child.
TEST(XmlToJson, TextOfAnElementWithChildrenIsDropped) {
  const auto value = xml_to_json("<A>own text<B>1</B>more</A>");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, json::parse(R"({"B":"1"})"));
}

// Contents is an array here because it occurs twice; readers of such JSON must also accept a
// single object. A root with text alone becomes a plain string, and a document without an element
// gives null, not an error.
TEST(XmlToJson, ListingShapeAndEmptyDocuments) {
  const auto listing = xml_to_json(
      "<ListBucketResult><Name>b</Name><Contents><Key>k1</Key></Contents>"
      "<Contents><Key>k2</Key></Contents></ListBucketResult>");
  ASSERT_TRUE(listing);
  EXPECT_EQ((*listing)["Name"], "b");
  ASSERT_TRUE((*listing)["Contents"].is_array());
  EXPECT_EQ((*listing)["Contents"][1]["Key"], "k2");

  const auto single = xml_to_json("<A>text</A>");
  ASSERT_TRUE(single);
  EXPECT_EQ(*single, "text");
  const auto nothing = xml_to_json("<?xml version=\"1.0\"?><!-- none -->");
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->is_null());
}

// The prefix separates two kinds of failure: broken structure reports a parse error, while an
// unknown entity or a reference to a surrogate such as D800, which is no character, reports a
// decode error. Only the prefix is compared.
TEST(XmlToJson, MalformedDocumentsFail) {
  const struct {
    std::string_view bytes;
    std::string_view error_start;
  } cases[] = {
      {"<A><B>1</C></A>", "xml parse error: "},
      {"<A><B>1</B>", "xml parse error: "},  // cut off: never half a document
      {"<A>&unknown;</A>", "xml decode: "},
      {"<A>&#xD800;</A>", "xml decode: "},
      {"<A><!-- open", "xml parse error: "},
      {"<A><![CDATA[open</A>", "xml parse error: "},
      {"<A b=\"open></A>", "xml parse error: "},
  };
  for (const auto& c : cases) {
    const auto value = xml_to_json(c.bytes);
    ASSERT_FALSE(value) << c.bytes;
    EXPECT_TRUE(value.error().starts_with(c.error_start)) << c.bytes << " -> " << value.error();
  }
}

// Wraps one x in depth elements, so a depth of 2 gives <a><a>x</a></a>.
std::string nested_elements(std::size_t depth) {
  std::string xml;
  for (std::size_t i = 0; i < depth; ++i) xml += "<a>";
  xml += "x";
  for (std::size_t i = 0; i < depth; ++i) xml += "</a>";
  return xml;
}

// The limit counts elements, root included. At 512 the root name is dropped and 511 nested objects
// remain, which the recursive key rewriting must handle too.
TEST(XmlToJson, NestingIsCappedLikeJson) {
  const auto deepest = xml_to_json(nested_elements(512));
  ASSERT_TRUE(deepest) << deepest.error();
  EXPECT_TRUE(normalize_json_keys(*deepest).is_object());

  // 513 is the first refused depth; 50,000 shows that far deeper input gets the same error instead
  // of exhausting the stack.
  for (const std::size_t depth : {513u, 50'000u}) {
    const auto value = xml_to_json(nested_elements(depth));
    ASSERT_FALSE(value) << depth;
    EXPECT_EQ(value.error(), "xml parse error: elements nested deeper than 512 levels");
  }
}

// A capital starts a new word after a lower-case letter or a digit, or when a lower-case letter
// follows it, so ETag splits but ID does not. A run of other characters becomes one underscore,
// while an underscore already there is kept as well: "a-_b" has two. Letters beyond ASCII are
// lowered too.
TEST(SnakeCaseKey, Rules) {
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"NextContinuationToken", "next_continuation_token"},
      {"ETag", "e_tag"},
      {"ID", "id"},
      {"InstanceID", "instance_id"},
      {"HashCrc64ecma", "hash_crc64ecma"},
      {"Content-Type", "content_type"},
      {"x-zib-request-id", "x_zib_request_id"},
      {"--a", "_a"},
      {"a-_b", "a__b"},
      {"a - b", "a_b"},
      {"already_snake", "already_snake"},
      {"IsTruncated", "is_truncated"},
      {"ÄpfelBirne", "äpfel_birne"},
      {"Part1Number", "part1_number"},
  };
  for (const auto& c : cases) EXPECT_EQ(snake_case_key(c.in), c.out) << c.in;
}

TEST(NormalizeJsonKeys, RewritesEveryLevelAndKeepsValuesExact) {
  const json in = json::parse(
      R"({"Key":"upper","key":"lower","Contents":[{"ETag":"e","Size":18446744073709551615}],"Owner":{"DisplayName":"o"}})");
  const json out = normalize_json_keys(in);
  EXPECT_EQ(out["key"], "lower");  // the later key in key order wins
  EXPECT_EQ(out["contents"][0]["e_tag"], "e");
  // The type is checked as well as the value, since a conversion to double would lose the last
  // digits of a number this large.
  EXPECT_TRUE(out["contents"][0]["size"].is_number_unsigned());
  EXPECT_EQ(out["contents"][0]["size"].get<std::uint64_t>(), 18446744073709551615ULL);
  EXPECT_EQ(out["owner"]["display_name"], "o");
}

}  // namespace
}  // namespace zib::jovzib::domain
