/*
 * Pins the checkpoint record's JSON form from both sides: the exact bytes the writer produces and
 * the inputs the reader accepts or refuses. Records are built in memory, written, compared with a
 * literal text and read back, so a change of layout, key order or escaping shows up here. Two
 * helpers turn the results of writing and reading into plain strings for comparison. Error
 * messages are compared with their line and column, which ties the tests to the point where the
 * reader stops.
 */
#include "zib/src/domain/multipart/checkpoint.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib::domain {
namespace {

// Returns an empty string when writing fails, after recording the failure. EXPECT is used because
// ASSERT cannot appear in a function that returns a value, so the caller's comparison still runs.
std::string written(const Checkpoint& checkpoint) {
  auto text = write_checkpoint(checkpoint);
  EXPECT_TRUE(text) << text.error().message;
  return text ? *text : std::string();
}

// Folds both outcomes into one string: the word read stands for success, anything else is the
// error message.
std::string read_error(std::string_view text) {
  auto read = read_checkpoint(text);
  return read ? "read" : read.error().message;
}

// Unset optional fields are written as null instead of being left out, the indent is two spaces,
// an empty list stays on one line and no newline ends the text.
TEST(CheckpointWriting, FreshRecordIsWrittenWithNullsAndAnEmptyPartList) {
  Checkpoint checkpoint;
  checkpoint.bucket = "b";
  checkpoint.key = "dir/k";
  checkpoint.file_size = 0;
  checkpoint.part_size = 8388608;
  const std::string expected =
      "{\n"
      "  \"bucket\": \"b\",\n"
      "  \"key\": \"dir/k\",\n"
      "  \"source_path\": null,\n"
      "  \"file_size\": 0,\n"
      "  \"part_size\": 8388608,\n"
      "  \"upload_id\": null,\n"
      "  \"completed_parts\": []\n"
      "}";
  EXPECT_EQ(written(checkpoint), expected);
  auto read = read_checkpoint(expected);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, checkpoint);
}

TEST(CheckpointWriting, RoundTripsPartsLargeNumbersAndEscapesByteForByte) {
  Checkpoint checkpoint;
  checkpoint.bucket = "b";
  checkpoint.key = "a \"q\" \\ \b\t\n\f\r\x01\x1f\x7f/é中";
  checkpoint.source_path = "/tmp/src file";
  checkpoint.file_size = 18446744073709551615ull;
  checkpoint.part_size = 5368709120ull;
  // An empty upload id is a value of its own and must come back as an empty string, not as absent.
  checkpoint.upload_id = "";
  checkpoint.completed_parts = {{1, "\"e1\"", 18446744073709551615ull}, {4294967295u, "e2", std::nullopt}};
  const std::string expected =
      "{\n"
      "  \"bucket\": \"b\",\n"
      "  \"key\": \"a \\\"q\\\" \\\\ \\b\\t\\n\\f\\r\\u0001\\u001f\x7f/é中\",\n"
      "  \"source_path\": \"/tmp/src file\",\n"
      "  \"file_size\": 18446744073709551615,\n"
      "  \"part_size\": 5368709120,\n"
      "  \"upload_id\": \"\",\n"
      "  \"completed_parts\": [\n"
      "    {\n"
      "      \"part_number\": 1,\n"
      "      \"etag\": \"\\\"e1\\\"\",\n"
      "      \"crc64\": 18446744073709551615\n"
      "    },\n"
      "    {\n"
      "      \"part_number\": 4294967295,\n"
      "      \"etag\": \"e2\",\n"
      "      \"crc64\": null\n"
      "    }\n"
      "  ]\n"
      "}";
  const std::string text = written(checkpoint);
  EXPECT_EQ(text, expected);
  auto read = read_checkpoint(text);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, checkpoint);
  EXPECT_EQ(written(*read), text);
}

// The byte 0xFF cannot occur in UTF-8, so writing fails instead of storing a changed key.
TEST(CheckpointWriting, TextThatIsNotUtf8IsAJsonError) {
  Checkpoint checkpoint;
  checkpoint.key = "\xff";
  EXPECT_FALSE(write_checkpoint(checkpoint));
}

TEST(CheckpointReading, AcceptsLenientShapes) {
  // Keys in any order, an unknown key dropped, a missing crc64, blank lines after.
  auto read = read_checkpoint(
      R"({"completed_parts":[{"etag":"e","part_number":2}],"extra":{"x":1},"part_size":5,"file_size":10,"key":"k","bucket":"b"})"
      "\n\n");
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->completed_parts, (std::vector<CompletedPart>{{2, "e", std::nullopt}}));
  EXPECT_FALSE(read->source_path);
  EXPECT_FALSE(read->upload_id);
  // The unknown key is ignored on reading and not remembered, so writing the record again loses
  // it.
  EXPECT_EQ(written(*read).find("extra"), std::string::npos);

  // The record may also be an array, with fields taken by position in the order they are written:
  // file_size is 10, part_size 5. Parts may take the same form.
  auto array = read_checkpoint(R"(["b","k",null,10,5,"u",[[1,"e",null]]])");
  ASSERT_TRUE(array) << array.error().message;
  EXPECT_EQ(array->upload_id, "u");
}

// Columns count from 1 and point at where the reader stopped. The first text is 49 characters long
// and its missing key is noticed only at the closing brace, hence column 49. It also lacks
// part_size, but key is reported first; the absent source_path and upload_id are no error. The
// duplicate etag is caught as soon as its second name ends, at column 105.
TEST(CheckpointReading, RefusesWithTheReadersMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"bucket":"b","file_size":1,"completed_parts":[]})", "missing field `key` at line 1 column 49"},
      {R"({"bucket":"b","key":"k","file_size":1,"part_size":1,"completed_parts":[{"part_number":1,"etag":"a","etag":"b"}]})",
       "duplicate field `etag` at line 1 column 105"},
      {R"({"bucket":"b","key":"k","file_size":1,"part_size":1,"completed_parts":[{"part_number":4294967296,"etag":"a"}]})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 96"},
      {R"({"bucket":"b","key":"k","file_size":"1","part_size":1,"completed_parts":[]})",
       "invalid type: string \"1\", expected u64 at line 1 column 39"},
      {R"({"bucket":"b","key":"k","file_size":-1,"part_size":1,"completed_parts":[]})",
       "invalid value: integer `-1`, expected u64 at line 1 column 38"},
      {R"({"bucket":"b","key":"k","file_size":1.0,"part_size":1,"completed_parts":[]})",
       "invalid type: floating point `1.0`, expected u64 at line 1 column 39"},
      {R"(["b","k",null,1,1,null])", "invalid length 6, expected struct Checkpoint with 7 elements at line 1 column 23"},
      {R"(["b","k",null,1,1,null,[[1,"e"]]])", "invalid length 2, expected struct CompletedPart with 3 elements at line 1 column 31"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(read_error(text), message) << text;

  // A second object after the record, and nesting past 128 levels, are the reader's own errors.
  EXPECT_NE(read_error(R"({"bucket":"b","key":"k","file_size":1,"part_size":1,"completed_parts":[]} {})"), "read");
  // The outer object is itself one level, so levels - 1 arrays are added. They sit under an
  // unknown key, which shows that skipped values count towards the depth too.
  const auto nested = [](int levels) {
    return R"({"bucket":"b","key":"k","file_size":1,"part_size":1,"completed_parts":[],"x":)" +
           std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  };
  EXPECT_EQ(read_error(nested(128)), "read");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the column open.
  EXPECT_EQ(read_error(nested(129)).rfind("recursion limit exceeded at line 1 column ", 0), 0u);
}

}  // namespace
}  // namespace zib::jovzib::domain
