/*
 * Checks how a ListParts answer, in XML or JSON, becomes a record or is refused with an exact
 * message. The tests hand a body to decode_parts, which runs the deserializer and flattens its
 * result to one string, so success and failure are compared in the same way. Good bodies are
 * compared with the record's JSON, bad ones with the text that failure builds from the operation
 * name, the reason and the start of the body. The tests share constants but no changing state, so
 * they can run in any order.
 */
#include "zib/src/domain/multipart/part_records.hpp"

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

constexpr std::string_view kPartsOperation = "ListParts";

std::string decode_parts(std::string_view body) {
  return outcome(deserialize_list_parts_response(body, kPartsOperation));
}

std::string parts_xml_answer(std::string_view children) {
  return "<ListPartsResult><Bucket>b</Bucket><Key>k</Key><UploadId>u</UploadId>" +
         std::string(children) + "</ListPartsResult>";
}

// 5368709120 is 5 * 2^30, above the 32-bit limit of 4294967295, so a size cut to 32 bits would
// show in the expected text.
constexpr const char* kPart1 =
    "<Part><PartNumber>1</PartNumber><LastModified>t</LastModified><ETag>\"e1\"</ETag>"
    "<Size>5368709120</Size></Part>";
// A part needs its PartNumber; the other fields fall back to empty texts and size 0.
constexpr const char* kPart2 = "<Part><PartNumber>2</PartNumber></Part>";

TEST(ListPartsXml, DecodesPartsOwnerAndMarkers) {
  // The Initiator is passed over and leaves no trace. A marker of 0 is written because it was
  // given.
  EXPECT_EQ(
      decode_parts(parts_xml_answer(std::string("<PartNumberMarker>0</PartNumberMarker><MaxParts>1000</MaxParts>"
                                    "<Initiator><ID>skipped</ID></Initiator>") +
                        kPart1 + kPart2 + "<Owner><ID>o</ID><DisplayName>n</DisplayName></Owner>")),
      R"({"bucket":"b","is_truncated":false,"key":"k","max_parts":1000,"owner":{"display_name":"n","id":"o"},"part_number_marker":0,"parts":[{"etag":"\"e1\"","last_modified":"t","part_number":1,"size":5368709120},{"etag":"","last_modified":"","part_number":2,"size":0}],"storage_class":"","upload_id":"u"})");
  // Without a marker or owner those members are left out, while max_parts falls back to 0 and
  // parts to an empty list.
  EXPECT_EQ(decode_parts(parts_xml_answer("")),
            R"({"bucket":"b","is_truncated":false,"key":"k","max_parts":0,"parts":[],"storage_class":"","upload_id":"u"})");
}

TEST(ListPartsXml, RefusesBrokenRunsMissingFieldsAndBadNumbers) {
  // Parts must form one unbroken run under one spelling: an Owner in between, or a switch from
  // Part to parts, counts as a second list. 4294967296 is 2^32, one more than the number fields
  // hold.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(kPart1) + "<Owner/>" + kPart2, "duplicate field `Parts`"},
      {std::string(kPart1) + "<parts><PartNumber>3</PartNumber></parts>", "duplicate field `Parts`"},
      {"<Part><PartNumber>1</PartNumber><ETag>a</ETag><etag>b</etag></Part>", "duplicate field `ETag`"},
      {std::string(kPart1) + "<Part><Size>1</Size></Part>", "missing field `PartNumber`"},
      {"<NextPartNumberMarker></NextPartNumberMarker>", "cannot parse integer from empty string"},
      {"<Part><PartNumber>4294967296</PartNumber></Part>", "number too large to fit in target type"},
      {"<MaxParts>4294967296</MaxParts>", "number too large to fit in target type"},
  };
  for (const auto& [children, why] : cases) {
    const std::string body = parts_xml_answer(children);
    EXPECT_EQ(decode_parts(body), failure(kPartsOperation, "xml: " + why, body.substr(0, 200))) << children;
  }
  // Bucket is present here, so the first gap reported is Key; the error page below lacks both and
  // is refused for Bucket, not for its root element's name.
  const std::string no_ids = "<ListPartsResult><Bucket>b</Bucket></ListPartsResult>";
  EXPECT_EQ(decode_parts(no_ids), failure(kPartsOperation, "xml: missing field `Key`", no_ids));
  const std::string error_page = "<Error><Code>NoSuchUpload</Code></Error>";
  EXPECT_EQ(decode_parts(error_page), failure(kPartsOperation, "xml: missing field `Bucket`", error_page));
}

TEST(ListPartsJson, DecodesAndRefusesWithPositions) {
  EXPECT_EQ(
      decode_parts(R"({"Bucket":"b","Key":"k","UploadId":"u","NextPartNumberMarker":null,"Parts":[{"PartNumber":1,"etag":"e","Size":18446744073709551615}]})"),
      R"({"bucket":"b","is_truncated":false,"key":"k","max_parts":0,"parts":[{"etag":"e","last_modified":"","part_number":1,"size":18446744073709551615}],"storage_class":"","upload_id":"u"})");
  EXPECT_EQ(decode_parts(R"(["b","k","u"])"),
            R"({"bucket":"b","is_truncated":false,"key":"k","max_parts":0,"parts":[],"storage_class":"","upload_id":"u"})");

  // The first three array positions are required, so two elements fail where three passed above.
  // Columns count from 1 and point at the last character read: 60 is the final digit of
  // 4294967296.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "invalid length 0, expected struct ListPartsResponse with 10 elements at line 1 column 2"},
      {R"(["b","k"])", "invalid length 2, expected struct ListPartsResponse with 10 elements at line 1 column 9"},
      {R"(["b","k","u","",0,false,null,null,[[]]])", "invalid length 0, expected struct PartInfo with 4 elements at line 1 column 37"},
      {R"({"Bucket":"b","Key":"k","UploadId":"u","MaxParts":4294967296})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 60"},
      {R"({"bucket":"b","key":"k","upload_id":"u","parts":[]})", "missing field `Bucket` at line 1 column 51"},
  };
  for (const auto& [body, why] : cases)
    EXPECT_EQ(decode_parts(body), failure(kPartsOperation, "json: " + why, body)) << body;
}

}  // namespace
}  // namespace zib::jovzib::domain
