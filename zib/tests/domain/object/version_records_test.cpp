/*
 * Feeds inline XML and JSON bodies to the version-listing decoder and compares each outcome as one
 * string. decode_versions turns a decoded record into JSON text and a failure into its message, so
 * a single comparison covers fields, defaults and omitted members together. Expected refusals are
 * built by failure with an "xml: " or "json: " reason in front. The XML tests join small element
 * constants inside one wrapper, and since these are constant, the tests share no changing state
 * and can run in any order.
 */
#include "zib/src/domain/object/version_records.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zib/tests/domain/object/listing_test_support.hpp"

namespace zib::jovzib::domain {
namespace {

using testing::failure;
using testing::outcome;

// Used both for the decoder call and for the expected message, so the two texts name the same
// operation.
constexpr std::string_view kVersionsOperation = "ListObjectVersions";

// A failure whose variant is not Unknown becomes "error of another kind", which matches none of
// the expected texts, so the kind of error is checked as well as its wording.
std::string decode_versions(std::string_view body) {
  return outcome(deserialize_list_versions_response(body, kVersionsOperation));
}

// Name is a required field, so the wrapper supplies it; a case can then fail only for the children
// it adds.
std::string versions_xml_answer(std::string_view children) {
  return "<ListVersionsResult><Name>b</Name>" + std::string(children) + "</ListVersionsResult>";
}

// Holds values in unusual but accepted forms: "yes" reads as true, "+5" as 5, and the quotes
// inside ETag stay part of the value.
constexpr const char* kVersionA =
    "<Version><Key>a</Key><VersionId>v1</VersionId><IsLatest>yes</IsLatest>"
    "<LastModified>t1</LastModified><ETag>\"e\"</ETag><Size>+5</Size>"
    "<StorageClass>STANDARD</StorageClass></Version>";
// Uses the lower-case name etag and leaves out all but the key, so the missing fields must take
// their defaults: empty texts, size 0 and false.
constexpr const char* kVersionB = "<Version><Key>b</Key><etag>e2</etag></Version>";
// Carries an ETag, which a delete marker record does not have; the element must be skipped without
// failing the decode.
constexpr const char* kMarkerA =
    "<DeleteMarker><Key>a</Key><VersionId>v2</VersionId><IsLatest>false</IsLatest>"
    "<LastModified>t2</LastModified><ETag>skipped</ETag></DeleteMarker>";
constexpr const char* kMarkerB = "<DeleteMarker><Key>b</Key></DeleteMarker>";

// The singular element names are what XML answers carry: without them a
// version listing would come back empty and an all-versions delete would
// report success having deleted nothing.
TEST(ListVersionsXml, ReadsSingularEntryElementsAsRuns) {
  // The empty KeyMarker element must appear as "key_marker":"" in the result, whereas an answer
  // without the element leaves the member out, as the empty-answer test below shows.
  const std::string body = versions_xml_answer(std::string("<KeyMarker></KeyMarker>") + kVersionA + kVersionB +
                                      kMarkerA + kMarkerB +
                                      "<CommonPrefixes><Prefix>d/</Prefix></CommonPrefixes>");
  EXPECT_EQ(
      decode_versions(body),
      R"({"common_prefixes":[{"prefix":"d/"}],"delete_markers":[{"is_latest":false,"key":"a","last_modified":"t2","version_id":"v2"},{"is_latest":false,"key":"b","last_modified":"","version_id":""}],"delimiter":"","is_truncated":false,"key_marker":"","max_keys":0,"name":"b","prefix":"","versions":[{"etag":"\"e\"","is_latest":true,"key":"a","last_modified":"t1","size":5,"storage_class":"STANDARD","version_id":"v1"},{"etag":"e2","is_latest":false,"key":"b","last_modified":"","size":0,"storage_class":"","version_id":""}]})");

  const auto decoded = deserialize_list_versions_response(body, kVersionsOperation);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->versions.size(), 2u);
  EXPECT_EQ(decoded->delete_markers.size(), 2u);
}

TEST(ListVersionsXml, EmptyAnswerGivesThreeEmptyLists) {
  EXPECT_EQ(decode_versions(versions_xml_answer("")),
            R"({"common_prefixes":[],"delete_markers":[],"delimiter":"","is_truncated":false,"max_keys":0,"name":"b","prefix":"","versions":[]})");
}

TEST(ListVersionsXml, RefusesInterleavedRunsAndBadValues) {
  // Neighbouring elements of one name form a single list, and meeting that field again after the
  // run has ended is a duplicate. Version, DeleteMarker, Version therefore fails on `Versions`,
  // and so does Version followed by Versions, since both names fill the same field. Stray text
  // straight after a marker is read as a further marker and refused as the wrong type.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(kVersionA) + kMarkerA + kVersionB, "duplicate field `Versions`"},
      {std::string(kMarkerA) + kVersionA + kMarkerB, "duplicate field `DeleteMarkers`"},
      {std::string(kVersionA) + "<Versions><Key>c</Key></Versions>", "duplicate field `Versions`"},
      {"<MaxKeys/>", "cannot parse integer from empty string"},
      {"<Version><Key>a</Key><Size>-1</Size></Version>", "invalid digit found in string"},
      {"<Version><Key>a</Key><IsLatest>on</IsLatest></Version>", "invalid boolean \"on\""},
      {"<DeleteMarker><VersionId>v</VersionId></DeleteMarker>", "missing field `Key`"},
      {std::string(kMarkerA) + "oops", "invalid type: string \"oops\", expected struct DeleteMarker"},
  };
  for (const auto& [children, why] : cases) {
    const std::string body = versions_xml_answer(children);
    // The message quotes at most the first 200 bytes of the body; a shorter body appears whole,
    // because substr stops at its end.
    EXPECT_EQ(decode_versions(body), failure(kVersionsOperation, "xml: " + why, body.substr(0, 200))) << children;
  }
}

// The page is well-formed, so it fails for lacking Name and not for its syntax. Of its 326
// characters the message keeps 200: the 12 of the opening tags and 188 of the filler.
TEST(ListVersionsXml, AnHtmlPageFailsAsXml) {
  const std::string page = "<html><body>" + std::string(300, 'x') + "</body></html>";
  EXPECT_EQ(decode_versions(page), failure(kVersionsOperation, "xml: missing field `Name`", page.substr(0, 200)));
}

TEST(ListVersionsJson, DecodesAliasesAndRefusesWithPositions) {
  // Field names are accepted in several spellings, such as Version for Versions and delete_markers
  // for DeleteMarkers. A null KeyMarker counts as absent, and the size is the largest unsigned
  // 64-bit value, which must survive without rounding or overflow.
  EXPECT_EQ(
      decode_versions(R"({"Name":"b","KeyMarker":null,"Version":[{"Key":"a","Size":18446744073709551615,"HashCrc64ecma":"1"}],"delete_markers":[{"Key":"m","etag":"x"}]})"),
      R"({"common_prefixes":[],"delete_markers":[{"is_latest":false,"key":"m","last_modified":"","version_id":""}],"delimiter":"","is_truncated":false,"max_keys":0,"name":"b","prefix":"","versions":[{"etag":"","hash_crc64ecma":"1","is_latest":false,"key":"a","last_modified":"","size":18446744073709551615,"storage_class":"","version_id":""}]})");

  // JSON is stricter than XML about types: the text "1000" is no number and 1 is no boolean. The
  // column is where reading stopped, so in {"Name":null} it is 12, the last letter of null. A
  // repeated field is reported at the end of its second name, a missing one at the closing brace
  // of its object. An array is read as a record given by position, hence the length messages.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"Name":null})", "invalid type: null, expected a string at line 1 column 12"},
      {R"({"Name":"b","MaxKeys":"1000"})", "invalid type: string \"1000\", expected u32 at line 1 column 28"},
      {R"({"Name":"b","Versions":[],"versions":[]})", "duplicate field `Versions` at line 1 column 36"},
      {R"({"Name":"b","Versions":[{"Key":"a","IsLatest":1}]})",
       "invalid type: integer `1`, expected a boolean at line 1 column 47"},
      {"[]", "invalid length 0, expected struct ListVersionsResponse with 13 elements at line 1 column 2"},
      {R"({"Name":"b","Versions":[[]]})", "invalid length 0, expected struct ObjectVersion with 8 elements at line 1 column 26"},
      {R"({"Name":"b","DeleteMarkers":[[]]})", "invalid length 0, expected struct DeleteMarker with 4 elements at line 1 column 31"},
      {R"({"versions":[],"delete_markers":[],"common_prefixes":[]})", "missing field `Name` at line 1 column 56"},
      {R"({"name":"b","versions":[{"key":"a"}]})", "missing field `Key` at line 1 column 35"},
  };
  for (const auto& [body, why] : cases)
    EXPECT_EQ(decode_versions(body), failure(kVersionsOperation, "json: " + why, body)) << body;
}

}  // namespace
}  // namespace zib::jovzib::domain
