/*
 * Checks the decoding of ListMultipartUploads answers, XML and JSON, including uploads with nested
 * owners and a separate list of common prefixes. Bodies go through decode, which returns either
 * the record as JSON text or the error text, and that string is compared whole. The XML tests put
 * small fragments into xml_answer, which supplies the required Bucket, so a refusal comes from the
 * fragment under test. The JSON tests write their bodies out in full because the expected messages
 * depend on exact columns.
 */
#include "zib/src/domain/multipart/upload_records.hpp"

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

constexpr std::string_view kOperation = "ListMultipartUploads";

std::string decode(std::string_view body) {
  return outcome(deserialize_list_multipart_uploads_response(body, kOperation));
}

std::string xml_answer(std::string_view children) {
  return "<ListMultipartUploadsResult><Bucket>b</Bucket>" + std::string(children) +
         "</ListMultipartUploadsResult>";
}

// The empty Initiator still counts as given, so it is expected as a record with two empty texts;
// the Owner has an ID but no display name.
constexpr const char* kUploadA =
    "<Upload><Key>a</Key><UploadId>u1</UploadId><Initiated>t</Initiated>"
    "<StorageClass>STANDARD</StorageClass><Owner><ID>o</ID></Owner><Initiator/></Upload>";
// No owner or initiator here: both members must be missing from the output, not written as empty
// records.
constexpr const char* kUploadB = "<Upload><Key>b</Key><UploadId>u2</UploadId></Upload>";
constexpr const char* kPrefix = "<CommonPrefixes><Prefix>d/</Prefix></CommonPrefixes>";

TEST(ListMultipartUploadsXml, DecodesRunsOwnersAndMarkers) {
  // A leading plus sign is accepted in numbers, so +10 reads as 10. The empty NextKeyMarker is
  // written as an empty text, whereas the next check, which has no such element, expects no
  // member.
  EXPECT_EQ(
      decode(xml_answer(std::string("<MaxUploads>+10</MaxUploads><NextKeyMarker/>") + kUploadA +
                        kUploadB + kPrefix)),
      R"({"bucket":"b","common_prefixes":[{"prefix":"d/"}],"delimiter":"","is_truncated":false,"max_uploads":10,"next_key_marker":"","prefix":"","uploads":[{"initiated":"t","initiator":{"display_name":"","id":""},"key":"a","owner":{"display_name":"","id":"o"},"storage_class":"STANDARD","upload_id":"u1"},{"initiated":"","key":"b","storage_class":"","upload_id":"u2"}]})");
  EXPECT_EQ(decode(xml_answer("")),
            R"({"bucket":"b","common_prefixes":[],"delimiter":"","is_truncated":false,"max_uploads":0,"prefix":"","uploads":[]})");
}

TEST(ListMultipartUploadsXml, RefusesBrokenRunsMissingIdsAndBadNumbers) {
  // A CommonPrefixes element between two uploads ends their run, and so does changing the spelling
  // from Upload to Uploads.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(kUploadA) + kPrefix + kUploadB, "duplicate field `Uploads`"},
      {std::string(kUploadA) + "<Uploads><Key>c</Key><UploadId>u</UploadId></Uploads>",
       "duplicate field `Uploads`"},
      {std::string(kUploadA) + "<Upload><Key>c</Key></Upload>", "missing field `UploadId`"},
      {"<Upload><Initiated>t</Initiated></Upload>", "missing field `Key`"},
      {"<Upload><Key>c</Key><UploadId>u</UploadId><Owner/><Owner/></Upload>", "duplicate field `Owner`"},
      {"<MaxUploads>-1</MaxUploads>", "invalid digit found in string"},
      {"<MaxUploads></MaxUploads>", "cannot parse integer from empty string"},
      {"<MaxUploads>4294967296</MaxUploads>", "number too large to fit in target type"},
  };
  for (const auto& [children, why] : cases) {
    const std::string body = xml_answer(children);
    // The error text quotes at most 200 characters of the body, hence the cut; these bodies are
    // ASCII, so bytes and characters agree.
    EXPECT_EQ(decode(body), failure(kOperation, "xml: " + why, body.substr(0, 200))) << children;
  }
  const std::string error_page = "<Error><Code>AccessDenied</Code></Error>";
  EXPECT_EQ(decode(error_page), failure(kOperation, "xml: missing field `Bucket`", error_page));
}

TEST(ListMultipartUploadsJson, DecodesAndRefusesWithPositions) {
  // Null and an empty array differ: the null Owner is left out, while the empty Initiator array
  // gives a record of empty texts.
  EXPECT_EQ(
      decode(R"({"Bucket":"b","uploads":[{"Key":"k","UploadId":"u","Owner":null,"Initiator":[]}],"KeyMarker":null})"),
      R"({"bucket":"b","common_prefixes":[],"delimiter":"","is_truncated":false,"max_uploads":0,"prefix":"","uploads":[{"initiated":"","initiator":{"display_name":"","id":""},"key":"k","storage_class":"","upload_id":"u"}]})");

  // Upload and Uploads name the same field, so the second is a duplicate, reported at column 35,
  // the closing quote of that name. Lowercase bucket does not stand in for Bucket.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "invalid length 0, expected struct ListMultipartUploadsResponse with 12 elements at line 1 column 2"},
      {R"({"Bucket":"b","Uploads":[[]]})", "invalid length 0, expected struct MultipartUploadInfo with 6 elements at line 1 column 27"},
      {R"({"Bucket":"b","Uploads":[["k"]]})", "invalid length 1, expected struct MultipartUploadInfo with 6 elements at line 1 column 30"},
      {R"({"Bucket":"b","Upload":[],"Uploads":[]})", "duplicate field `Uploads` at line 1 column 35"},
      {R"({"Bucket":"b","Uploads":[{"UploadId":"u"}]})", "missing field `Key` at line 1 column 41"},
      {R"({"bucket":"b","uploads":[],"common_prefixes":[]})", "missing field `Bucket` at line 1 column 48"},
  };
  for (const auto& [body, why] : cases)
    EXPECT_EQ(decode(body), failure(kOperation, "json: " + why, body)) << body;
}

}  // namespace
}  // namespace zib::jovzib::domain
