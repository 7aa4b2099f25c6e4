/*
 * Checks JSON rendered as XML in two ways: by comparing exact text, and by parsing the result
 * again with pugixml. The exact comparisons fix the element layout, the mapping of keys to names
 * and the escaping. The parse covers odd shapes whose precise text is not spelled out, and a last
 * test confirms that the escaped texts come back unchanged.
 */
#include "agent/xml.hpp"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using nlohmann::json;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Parses the text as a whole XML document; fails the test when it is not
// well-formed.
void expect_well_formed(const std::string& text) {
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
  EXPECT_TRUE(result) << result.description() << " at " << result.offset << " in: " << text;
  // pugixml accepts several top-level elements, so a successful parse alone does not prove a
  // single root. The declaration is kept as a node of its own by the parse flags, which is why
  // only element nodes are counted.
  std::size_t roots = 0;
  for (const auto& node : document.children()) roots += node.type() == pugi::node_element ? 1 : 0;
  EXPECT_EQ(roots, 1u) << text;
}

TEST(XmlDocument, ObjectWithArrayAndNull) {
  // An array has no wrapper element: its key is repeated once per entry. Null becomes a
  // self-closing element.
  const json value = {{"a", json::array({1, 2})}, {"b", nullptr}};
  const std::string text = render_xml_document("response", value);
  EXPECT_EQ(text, kDeclaration + "<response><a>1</a><a>2</a><b /></response>");
  expect_well_formed(text);
}

TEST(XmlDocument, EmptyContainersAndStrings) {
  // The empty array leaves no trace in the output, since there is no entry to repeat its key for.
  // An empty object and an empty string keep an open and close pair, which tells them apart from
  // null.
  const json value = {{"empty_list", json::array()}, {"empty_object", json::object()},
                      {"empty_text", ""}, {"flag", false}, {"ratio", 0.5}};
  const std::string text = render_xml_document("response", value);
  EXPECT_EQ(text, kDeclaration +
                      "<response><empty_object></empty_object><empty_text></empty_text>"
                      "<flag>false</flag><ratio>0.5</ratio></response>");
  expect_well_formed(text);
}

TEST(XmlDocument, TopLevelArrayIsWrappedInTheRoot) {
  // Entries of a top-level array have no key, so each is named "item". A null entry still gets its
  // element, which keeps the number of entries intact.
  const std::string items =
      render_xml_document("response", json::array({1, json{{"k", "v"}}, nullptr}));
  EXPECT_EQ(items, kDeclaration + "<response><item>1</item><item><k>v</k></item><item /></response>");
  expect_well_formed(items);

  const std::string empty = render_xml_document("response", json::array());
  EXPECT_EQ(empty, kDeclaration + "<response></response>");
  expect_well_formed(empty);
}

TEST(XmlDocument, ScalarAndNullRoots) {
  EXPECT_EQ(render_xml_document("response", json("x")), kDeclaration + "<response>x</response>");
  EXPECT_EQ(render_xml_document("response", json()), kDeclaration + "<response />");
  expect_well_formed(render_xml_document("response", json()));
}

TEST(XmlElementName, MapsKeysToValidNames) {
  // Each character that a name cannot hold becomes one underscore, counted by code point and not
  // by byte: the two-byte "é" gives one. A leading digit or hyphen is replaced rather than
  // prefixed, so "2nd value" loses its 2. The colon goes too, as XML reads it as a namespace
  // separator. An empty key falls back to "value".
  const std::pair<std::string, std::string> cases[] = {
      {"2nd value", "_nd_value"},
      {"x.y", "x_y"},
      {"\u00e9", "_"},
      {"\u4e2d\u6587", "__"},
      {"", "value"},
      {"-lead", "_lead"},
      {"a-b_c9", "a-b_c9"},
      {"ns:tag", "ns_tag"},
      {"bad\xff", "bad_"},
      {"<&>", "___"},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(xml_element_name(key), name) << key;
}

TEST(XmlScalar, EscapesMarkupAndReplacesWhatXmlCannotCarry) {
  EXPECT_EQ(render_xml_scalar("t", "&<>\"'"), "<t>&amp;&lt;&gt;&quot;&apos;</t>");
  // Input is taken as plain text, so something that already looks like an entity is escaped again
  // and reads back as written.
  EXPECT_EQ(render_xml_scalar("t", "&amp;"), "<t>&amp;amp;</t>");
  EXPECT_EQ(render_xml_scalar("t", "tab\tnl\n"), "<t>tab\tnl\n</t>");
  // The explicit length keeps the NUL inside the string; a plain literal would end at "a". NUL and
  // the escape character cannot appear in XML 1.0, so each becomes U+FFFD.
  EXPECT_EQ(render_xml_scalar("t", std::string("a\0b\x1b", 4)), "<t>a\uFFFDb\uFFFD</t>");
  EXPECT_EQ(render_xml_scalar("t", "bad\xff"), "<t>bad\uFFFD</t>");
  // U+FFFF is well-formed UTF-8, yet XML does not allow it, so checking the encoding alone would
  // let it through.
  EXPECT_EQ(render_xml_scalar("t", "\uFFFF"), "<t>\uFFFD</t>");
}

TEST(XmlDocument, EveryShapeOfValueIsWellFormed) {
  const json values[] = {
      json::parse(R"({"2nd":{"-x":[[1,2],[]],"":"v","a b":{"c.d":null}},"list":[{"k":1},"s"]})"),
      json::array({json::array({1}), json::array()}),
      json::object({{"\u00e9\u00e8", std::string("ctl\x01\x02", 5)}, {"xml", "<![CDATA[x]]>"}}),
      json(42),
      json(nullptr),
      json::array(),
      json::object(),
  };
  for (const auto& value : values) {
    expect_well_formed(render_xml_document("response", value));
    // The root name needs the same care as a key: neither an empty name nor one with a leading
    // digit and a space is valid XML.
    expect_well_formed(render_xml_document("", value));
    expect_well_formed(render_xml_document("9 root", value));
  }
}

TEST(XmlDocument, ReadsBackTheTexts) {
  const json value = {{"name", "a & <b> \"c\" 'd'"}, {"size", 22}};
  const std::string text = render_xml_document("response", value);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(text.c_str()));
  // pugixml lookups on a missing node give an empty text instead of a null pointer, so a lost
  // element shows up as a failed comparison and not as a crash.
  EXPECT_STREQ(document.child("response").child("name").text().get(), "a & <b> \"c\" 'd'");
  EXPECT_STREQ(document.child("response").child("size").text().get(), "22");
}

}  // namespace
}  // namespace zib::agent
