/*
 * Feeds response bodies to the bucket list and location readers and compares either the record
 * written back as JSON or the exact error text. Success and failure thus share one table of
 * strings. The positions in the messages are part of what callers see, so a change in how the
 * readers count columns breaks these tests.
 */
#include "zib/src/domain/bucket/bucket_records.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {
namespace {

// Turns a read result into one string, with an `error: ` prefix on failure, so it cannot be
// confused with a record's JSON.
template <typename Record>
std::string outcome(const platform::Expected<Record, platform::JsonError>& read) {
  if (!read) return "error: " + read.error().message;
  return to_json(*read).dump();
}

TEST(ListBucketsReading, ReadsBucketsAndOwner) {
  // Missing endpoints are read as empty strings and written, while a missing project or type is
  // omitted. Records may also come as arrays in field order. Columns count from 1 and name the
  // last byte read: in `{"Buckets":[]}` the missing owner is noticed at the closing brace, column
  // 14.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"Buckets":[{"Name":"b","Location":"l","CreationDate":"2026-01-01T00:00:00Z","ProjectName":"p","BucketType":"t","Extra":1},
                      {"CreationDate":"c","Location":"l2","Name":"b2"}],"Owner":{"ID":"o"}})",
       R"({"buckets":[{"bucket_type":"t","creation_date":"2026-01-01T00:00:00Z","extranet_endpoint":"","intranet_endpoint":"","location":"l","name":"b","project_name":"p"},{"creation_date":"c","extranet_endpoint":"","intranet_endpoint":"","location":"l2","name":"b2"}],"owner":{"id":"o"}})"},
      {R"([[["b","l","c","e","i",null,null]],["o"]])",
       R"({"buckets":[{"creation_date":"c","extranet_endpoint":"e","intranet_endpoint":"i","location":"l","name":"b"}],"owner":{"id":"o"}})"},
      {R"({"Buckets":[]})", "error: missing field `Owner` at line 1 column 14"},
      {R"({"Buckets":[{"name":"b","Location":"l","CreationDate":"c"}],"Owner":{"ID":"o"}})",
       "error: missing field `Name` at line 1 column 58"},
      {R"({"Buckets":[],"Buckets":[],"Owner":{"ID":"o"}})", "error: duplicate field `Buckets` at line 1 column 23"},
      {R"({"Buckets":null,"Owner":{"ID":"o"}})", "error: invalid type: null, expected a sequence at line 1 column 15"},
      {R"([[],[]])", "error: invalid length 0, expected struct BucketOwner with 1 element at line 1 column 6"},
  };
  for (const auto& [body, expected] : cases)
    EXPECT_EQ(outcome(read_list_buckets_response(body)), expected) << body;
}

TEST(BucketLocationReading, NeedsAllThreeFieldsAndWritesThemUnderTheSameKeys) {
  EXPECT_EQ(outcome(read_get_bucket_location_response(
                R"({"Region":"r","ExtranetEndpoint":"e","IntranetEndpoint":"i"})")),
            R"({"ExtranetEndpoint":"e","IntranetEndpoint":"i","Region":"r"})");
  EXPECT_EQ(outcome(read_get_bucket_location_response(R"({"Region":"r","ExtranetEndpoint":"e"})")),
            "error: missing field `IntranetEndpoint` at line 1 column 37");
  // Text after a complete object makes the whole read fail; the rfind from position 0 is a prefix
  // test.
  EXPECT_EQ(outcome(read_get_bucket_location_response("{\"Region\":\"r\"} x")).rfind("error: ", 0), 0u);
}

TEST(BucketRecordsReading, NestingIsLimitedTo128Levels) {
  // The outer object is one level, so `levels - 1` arrays follow; `levels` must be at least 1 or
  // the unsigned count wraps. The arrays sit under an unknown key, which shows that skipped values
  // count towards the limit too.
  const auto nested = [](int levels) {
    return R"({"Region":"r","ExtranetEndpoint":"e","IntranetEndpoint":"i","x":)" +
           std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  };
  EXPECT_TRUE(read_get_bucket_location_response(nested(128)));
  const auto deep = read_get_bucket_location_response(nested(129));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message.rfind("recursion limit exceeded at line 1 column ", 0), 0u);
  EXPECT_EQ(deep.error().line, 1u);
}

}  // namespace
}  // namespace zib::jovzib::domain
