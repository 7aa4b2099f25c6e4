/*
 * Checks how object listing answers are read from XML or JSON, how malformed ones are refused, and
 * how a listing record is written back as JSON. The first character after white space picks the
 * reader: "<" leads to XML, anything else tried here to JSON. Decoding tests go through
 * decode_listing, which yields one string holding either the record's JSON or the error text. The
 * writing test builds a record by hand and skips the readers. No test leaves state behind for
 * another.
 */
#include "zib/src/domain/object/list_records.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zib/tests/domain/object/listing_test_support.hpp"

namespace zib::jovzib::domain {
namespace {

using testing::failure;
using testing::outcome;

constexpr std::string_view kListOperation = "ListObjectsV2";

// Folding both results into one string lets a test that expects a record show the error text when
// decoding fails, and the other way round.
std::string decode_listing(std::string_view body) {
  return outcome(deserialize_list_objects_response(body, kListOperation));
}

// One decoding example; the label is printed when the comparison fails, since the bodies are too
// long to tell apart quickly.
struct Case {
  const char* what;
  std::string body;
  std::string expected;
};

// The declaration and the namespace attribute are there to be skipped: neither may disturb the
// decoding of the children.
std::string listing_answer(std::string_view children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListBucketResult xmlns=\"urn:x\">" +
         std::string(children) + "</ListBucketResult>";
}

// What a listing with just a name must give: lists empty, numbers 0, texts empty, and optional
// members such as the tokens left out.
constexpr const char* kEmptyPage =
    R"({"common_prefixes":[],"contents":[],"delimiter":"","is_truncated":false,"key_count":0,"max_keys":0,"name":"b","prefix":""})";

TEST(ListObjectsXml, DecodesPagesAndKeepsTextsAsGiven) {
  // Plain text is trimmed and its entities resolved, but %20 stays as sent even with EncodingType
  // url. CDATA keeps its spaces, so " p/<x> " survives whole. YES and n are accepted as booleans.
  // The checksum stays a text, while Size is a 64-bit number and must hold 2^64 - 1.
  const std::vector<Case> cases = {
      {"only the name", listing_answer("<Name>b</Name>"), kEmptyPage},
      {"full page",
       "\n\n  " + listing_answer(
                      "<Name>b</Name><Prefix>p/</Prefix><Delimiter>/</Delimiter>"
                      "<MaxKeys>+1000</MaxKeys><KeyCount>2</KeyCount><IsTruncated>YES</IsTruncated>"
                      "<ContinuationToken>c1</ContinuationToken>"
                      "<NextContinuationToken></NextContinuationToken>"
                      "<EncodingType>url</EncodingType>"
                      "<Contents><Key>  p/a%20b  </Key><LastModified>2026-01-02T03:04:05.000Z"
                      "</LastModified><ETag>&quot;e1&quot;</ETag><Size>18446744073709551615</Size>"
                      "<StorageClass>STANDARD</StorageClass>"
                      "<HashCrc64ecma>18446744073709551615</HashCrc64ecma>"
                      "<ObjectType>Normal</ObjectType><Owner/></Contents>"
                      "<Contents><Key><![CDATA[ p/<x> ]]></Key><etag>e2</etag></Contents>"
                      "<CommonPrefixes><Prefix>p/d1/</Prefix></CommonPrefixes>"
                      "<CommonPrefixes><Prefix>p/d2/</Prefix></CommonPrefixes>"),
       R"({"common_prefixes":[{"prefix":"p/d1/"},{"prefix":"p/d2/"}],"contents":[{"etag":"\"e1\"","hash_crc64ecma":"18446744073709551615","key":"p/a%20b","last_modified":"2026-01-02T03:04:05.000Z","object_type":"Normal","owner":{"display_name":"","id":""},"size":18446744073709551615,"storage_class":"STANDARD"},{"etag":"e2","key":" p/<x> ","last_modified":"","size":0,"storage_class":""}],"continuation_token":"c1","delimiter":"/","encoding_type":"url","is_truncated":true,"key_count":2,"max_keys":1000,"name":"b","next_continuation_token":"","prefix":"p/"})"},
      {"prefixes, attributes, unknown elements and stray text are ignored",
       "<a:R xmlns:a=\"u\" at=\"1\">text<a:Name id=\"x\">b</a:Name><Unknown><Name>x</Name></Unknown>"
       "<Contents><Key>k</Key><Owner><ID>i</ID><DisplayName>d</DisplayName><X/></Owner></Contents>"
       "</a:R><Another/>",
       R"({"common_prefixes":[],"contents":[{"etag":"","key":"k","last_modified":"","owner":{"display_name":"d","id":"i"},"size":0,"storage_class":""}],"delimiter":"","is_truncated":false,"key_count":0,"max_keys":0,"name":"b","prefix":""})"},
      {"a run of lowercase entries",
       listing_answer("<Name>b</Name><contents><Key>a</Key></contents><contents><Key>b</Key></contents>"),
       R"({"common_prefixes":[],"contents":[{"etag":"","key":"a","last_modified":"","size":0,"storage_class":""},{"etag":"","key":"b","last_modified":"","size":0,"storage_class":""}],"delimiter":"","is_truncated":false,"key_count":0,"max_keys":0,"name":"b","prefix":""})"},
      {"false words", listing_answer("<Name>b</Name><IsTruncated>n</IsTruncated>"), kEmptyPage},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_listing(c.body), c.expected) << c.what;
}

TEST(ListObjectsXml, RefusesBrokenRunsDuplicatesAndBadValues) {
  // A repeated element is accepted as a list just while its run is unbroken; even an Unknown
  // element between two CommonPrefixes ends it. Text straight after a Contents is taken as the
  // next entry of the run and fails by type, although text before the first element is ignored.
  // Both number widths are tried one past their limit: 4294967296 and 18446744073709551616.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"<Contents><Key>a</Key></Contents><CommonPrefixes><Prefix>p</Prefix></CommonPrefixes>"
       "<Contents><Key>b</Key></Contents>",
       "duplicate field `Contents`"},
      {"<Contents><Key>a</Key></Contents><contents><Key>b</Key></contents>",
       "duplicate field `Contents`"},
      {"<CommonPrefixes><Prefix>a</Prefix></CommonPrefixes><Unknown/>"
       "<CommonPrefixes><Prefix>b</Prefix></CommonPrefixes>",
       "duplicate field `CommonPrefixes`"},
      {"<Prefix>a</Prefix><Prefix>b</Prefix>", "duplicate field `Prefix`"},
      {"<Contents><Key>a</Key><ETag>1</ETag><etag>2</etag></Contents>", "duplicate field `ETag`"},
      {"<Contents><Key>a</Key></Contents>stray", "invalid type: string \"stray\", expected struct ObjectInfo"},
      {"<Contents><Size>1</Size></Contents>", "missing field `Key`"},
      {"<CommonPrefixes></CommonPrefixes>", "missing field `Prefix`"},
      {"<MaxKeys></MaxKeys>", "cannot parse integer from empty string"},
      {"<KeyCount>-1</KeyCount>", "invalid digit found in string"},
      {"<MaxKeys>4294967296</MaxKeys>", "number too large to fit in target type"},
      {"<Contents><Key>a</Key><Size>18446744073709551616</Size></Contents>",
       "number too large to fit in target type"},
      {"<IsTruncated>on</IsTruncated>", "invalid boolean \"on\""},
      {"<IsTruncated/>", "invalid boolean \"\""},
      {"<Prefix><Inner/></Prefix>", "invalid type: map, expected a string"},
  };
  for (const auto& [children, why] : cases) {
    // The name comes first so that a missing Name cannot hide the failure under test.
    const std::string body = listing_answer("<Name>b</Name>" + std::string(children));
    // The reader sees the whole body, but the message quotes its first 200 characters at most.
    EXPECT_EQ(decode_listing(body), failure(kListOperation, "xml: " + std::string(why), body.substr(0, 200)))
        << children;
  }
}

TEST(ListObjectsXml, SkipsThePrologAndWhatFollowsTheAnswer) {
  // Reading stops at the end tag of the first element, so a second element, stray text or even a
  // lone "<" after it does no harm.
  const std::vector<std::string> bodies = {
      "<?xml version=\"1.0\"?><!-- c --><?pi x?><!DOCTYPE R [<!ELEMENT R ANY>]>"
      "<R><!-- c --><Name>b</Name><?pi y?></R>",
      "<R><Name>b</Name></R><Second><Name>x</Name></Second>",
      "<R><Name>b</Name></R>\ntrailing text",
      "<R><Name>b</Name></R></Unopened>",
      "<R><Name>b</Name></R><",
      "<R><Name>b</Name></R><Half",
  };
  for (const std::string& body : bodies) EXPECT_EQ(decode_listing(body), kEmptyPage) << body;
  // A malformed answer element itself fails.
  for (const char* body : {"<R><Name>b<!-- split -->", "<R><Name>b</Name>", "<R><Name>b</Nam></R>"})
    EXPECT_EQ(decode_listing(body).rfind("error: Failed to parse ListObjectsV2 response: xml: ", 0), 0u) << body;
}

TEST(ListObjectsXml, AnErrorPageLacksTheName) {
  // The root element's name is not checked; an error page is refused because it has no Name child.
  const std::string body = "<Error><Code>NoSuchBucket</Code></Error>";
  EXPECT_EQ(decode_listing(body), failure(kListOperation, "xml: missing field `Name`", body));
  // Here the name has been read, yet the unclosed root still fails the answer: a partly read
  // listing is not returned. The reader's own detail is left out of the comparison.
  const std::string broken = "<ListBucketResult><Name>b</Name>";
  EXPECT_EQ(decode_listing(broken).rfind("error: Failed to parse ListObjectsV2 response: xml: ", 0), 0u);
}

TEST(ListObjectsJson, DecodesObjectsArraysAndNulls) {
  // JSON texts are not trimmed, so "  k  " keeps its spaces, unlike plain XML text. Null leaves an
  // optional member out, and an unknown key may even repeat. Records may also come as arrays in
  // field order: in the last body contents is the tenth element and common_prefixes the eleventh.
  const std::vector<Case> cases = {
      {"only the name", R"({"Name":"b"})", kEmptyPage},
      {"full page",
       R"({"Name":"b","Prefix":"p/","Delimiter":"/","MaxKeys":1000,"KeyCount":1,"IsTruncated":true,
          "ContinuationToken":null,"NextContinuationToken":"","EncodingType":null,"Unknown":{"x":[1]},"Unknown":2,
          "contents":[{"Key":"  k  ","etag":"\"e\"","Size":18446744073709551615,"Owner":null,"HashCrc64ecma":"9"}],
          "CommonPrefixes":[{"Prefix":"p/d/"}]})",
       R"({"common_prefixes":[{"prefix":"p/d/"}],"contents":[{"etag":"\"e\"","hash_crc64ecma":"9","key":"  k  ","last_modified":"","size":18446744073709551615,"storage_class":""}],"delimiter":"/","is_truncated":true,"key_count":1,"max_keys":1000,"name":"b","next_continuation_token":"","prefix":"p/"})"},
      {"records as arrays", R"(["b","p","",1,0,false,null,null,null,[["k","t","e",5,"s",null,null,[]]],[["x/"]]])",
       R"({"common_prefixes":[{"prefix":"x/"}],"contents":[{"etag":"e","key":"k","last_modified":"t","owner":{"display_name":"","id":""},"size":5,"storage_class":"s"}],"delimiter":"","is_truncated":false,"key_count":0,"max_keys":1,"name":"b","prefix":"p"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_listing(c.body), c.expected) << c.what;
}

TEST(ListObjectsJson, RefusesWithPositionedRecordMessages) {
  // JSON is stricter than XML about types: "1000" is no number and "true" no boolean. An integer
  // past 64 bits is reported as floating point. Columns point at the last character read, so in
  // the second Name of {"Name":"b","Name":"c"} column 18 is its closing quote. Null is refused for
  // required texts and for lists. Arrays may be neither too short nor too long, as the two-element
  // CommonPrefix shows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"Prefix":"p"})", "missing field `Name` at line 1 column 14"},
      {"{\n  \"Name\": \"b\",\n  \"Contents\": [],\n  \"contents\": []\n}",
       "duplicate field `Contents` at line 4 column 12"},
      {R"({"Name":"b","Name":"c"})", "duplicate field `Name` at line 1 column 18"},
      {R"({"Name":"b","Contents":[{"Size":1}]})", "missing field `Key` at line 1 column 34"},
      {R"({"Name":"b","Contents":[{"Key":"k","ETag":"1","etag":"2"}]})",
       "duplicate field `ETag` at line 1 column 52"},
      {R"({"Name":null})", "invalid type: null, expected a string at line 1 column 12"},
      {R"(["b","p",null])", "invalid type: null, expected a string at line 1 column 13"},
      {R"({"Name":"b","MaxKeys":"1000"})", "invalid type: string \"1000\", expected u32 at line 1 column 28"},
      {R"({"Name":"b","MaxKeys":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 24"},
      {R"({"Name":"b","KeyCount":4294967296})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 33"},
      {R"({"Name":"b","Contents":[{"Key":"k","Size":1.5}]})",
       "invalid type: floating point `1.5`, expected u64 at line 1 column 45"},
      {R"({"Name":"b","Contents":[{"Key":"k","Size":18446744073709551616}]})",
       "invalid type: floating point `18446744073709551616`, expected u64 at line 1 column 62"},
      {R"({"Name":"b","IsTruncated":"true"})", "invalid type: string \"true\", expected a boolean at line 1 column 32"},
      {R"({"Name":"b","Contents":null})", "invalid type: null, expected a sequence at line 1 column 27"},
      {R"({"Name":"b","Contents":["k"]})", "invalid type: string \"k\", expected struct ObjectInfo at line 1 column 27"},
      {"[]", "invalid length 0, expected struct ListObjectsResponse with 11 elements at line 1 column 2"},
      {R"({"Name":"b","Contents":[[]]})", "invalid length 0, expected struct ObjectInfo with 8 elements at line 1 column 26"},
      {R"({"Name":"b","CommonPrefixes":[[]]})", "invalid length 0, expected struct CommonPrefix with 1 element at line 1 column 32"},
      {R"({"Name":"b","CommonPrefixes":[["a","b"]]})", "invalid length 2, expected struct CommonPrefix with 1 element at line 1 column 39"},
      {R"({"name":"b","contents":[],"common_prefixes":[]})", "missing field `Name` at line 1 column 47"},
  };
  // These bodies are all shorter than 200 characters, so the message quotes them uncut.
  for (const auto& [body, why] : cases)
    EXPECT_EQ(decode_listing(body), failure(kListOperation, "json: " + why, body)) << body;
}

TEST(ListObjectsJson, RefusesTrailingTextAndDeepNesting) {
  // A second value after the answer is an error in JSON, whereas XML ignores what follows;
  // trailing white space is fine, as the next check shows.
  EXPECT_EQ(decode_listing(R"({"Name":"b"} {})").rfind("error: Failed to parse ListObjectsV2 response: json: ", 0), 0u);
  EXPECT_EQ(decode_listing("{\"Name\":\"b\"}\n\n"), kEmptyPage);

  // 127 levels are read (and skipped under an unknown key); 128 are refused.
  const auto nested = [](int levels) {
    // The outer object is itself one level, so levels - 1 arrays go inside it.
    return R"({"Name":"b","X":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  };
  EXPECT_EQ(decode_listing(nested(127)), kEmptyPage);
  const std::string deep = nested(128);
  // The text before the arrays is 16 characters long, so the 127th bracket, which opens level 128,
  // stands at column 16 + 127 = 143. The body has 271 characters and is quoted cut to 200.
  EXPECT_EQ(decode_listing(deep), failure(kListOperation, "json: recursion limit exceeded at line 1 column 143",
                                  std::string(deep).substr(0, 200)));
}

TEST(ListingReaderChoice, ByTheFirstCharacterAfterWhiteSpace) {
  // U+2003 and U+3000 are white space; a byte-order mark is not.
  EXPECT_EQ(decode_listing("\xE2\x80\x83\xE3\x80\x80\r\n<R><Name>b</Name></R>"), kEmptyPage);
  // The mark is the first character and is not "<", so the body goes to the JSON reader, which
  // rejects it at column 1.
  const std::string with_mark = "\xEF\xBB\xBF{\"Name\":\"b\"}";
  EXPECT_EQ(decode_listing(with_mark), failure(kListOperation, "json: expected value at line 1 column 1", with_mark));
  // With no first character to go by, an empty body falls to the JSON reader.
  EXPECT_EQ(decode_listing("").rfind("error: Failed to parse ListObjectsV2 response: json: ", 0), 0u);
  EXPECT_TRUE(decode_listing("").ends_with(" -- body: "));
  // White space is skipped to choose the reader but kept in the quoted body.
  EXPECT_TRUE(decode_listing("  \n").ends_with(" -- body:   \n"));
}

TEST(ListingReaderChoice, ShowsAtMostTwoHundredCharactersOfTheBody) {
  // 199 ASCII characters, then multi-byte ones: the 200th is "é", whole.
  const std::string body = "<" + std::string(198, 'x') + "\xC3\xA9\xC3\xA9\xE4\xB8\xAD";
  const std::string message = decode_listing(body);
  // 201 bytes are 199 single-byte characters plus the two bytes of the 200th; cutting at 200 bytes
  // would split it.
  EXPECT_TRUE(message.ends_with(" -- body: " + body.substr(0, 201))) << message;
  // A body under the limit is quoted to its end, with nothing added after it.
  const std::string short_body = "<oops";
  EXPECT_TRUE(decode_listing(short_body).ends_with(" -- body: <oops"));
}

TEST(ListObjectsWriting, KeysInByteOrderAndAbsentMembersLeftOut) {
  // Just a few fields are set, so the output shows the defaults of the rest.
  ListObjectsResponse page;
  page.name = "b";
  ObjectInfo object;
  object.key = "k";
  object.size = 18446744073709551615ull;
  page.contents.push_back(object);
  // An empty token that was set is written, while next_continuation_token, never set, is left out;
  // the two states must stay distinct.
  page.continuation_token = "";
  EXPECT_EQ(to_json(page).dump(),
            R"({"common_prefixes":[],"contents":[{"etag":"","key":"k","last_modified":"","size":18446744073709551615,"storage_class":""}],"continuation_token":"","delimiter":"","is_truncated":false,"key_count":0,"max_keys":0,"name":"b","prefix":""})");
}

}  // namespace
}  // namespace zib::jovzib::domain
