/*
 * Checks how bind_json_record fills a record from a JSON object or array, and where each of two
 * styles places the same failure. The local bind runs the whole path: text to tree, tree to Sample
 * through a callback per field, and a failure's offset to a line and column. It returns one
 * string, "ok" or the message, so that the tests can compare outcomes in tables.
 */
#include "platform/json/record_binding.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

// A record of three fields: "Name" (also read from "name"), required;
// "Size", read only in the array form; "Tag", defaulted.
struct Sample {
  std::string name;
  std::string size;
  std::string tag;
};

constexpr std::array<std::string_view, 2> kNameKeys = {"Name", "name"};
constexpr std::array<std::string_view, 1> kSizeKeys = {"Size"};
constexpr std::array<std::string_view, 1> kTagKeys = {"Tag"};
// The order is part of the contract: it gives the position of a field in the array form and the
// index handed to the callback in bind.
const std::array<FieldRule, 3> kFields = {FieldRule{"Name", kNameKeys, FieldNeed::Required},
                                          FieldRule{"Size", kSizeKeys, FieldNeed::ArrayOnly},
                                          FieldRule{"Tag", kTagKeys, FieldNeed::Defaulted}};

// The styles differ in two ways: which byte a failure points at, and whether surplus array
// elements are reported as a wrong length or as trailing elements.
constexpr BindingStyle kLastByte{BindingStyle::Place::LastByte, BindingStyle::Surplus::InvalidLength};
constexpr BindingStyle kValueStart{BindingStyle::Place::ValueStart, BindingStyle::Surplus::TrailingElements};

// The record read from `text`, or the positioned failure.
std::string bind(std::string_view text, const BindingStyle& style, Sample* out = nullptr,
                 bool every_field = false) {
  auto tree = read_json_tree(text, 8);
  if (!tree) return json_error_at(text, tree.error().offset, tree.error().message).message;
  Sample sample;
  // The callback is handed an index into kFields and the value found for it. Returning nullopt
  // accepts the value; a failure comes back out of bind_json_record with its offset still in
  // bytes.
  const auto failure = bind_json_record(
      *tree, kFields, RecordRules{"Sample", every_field}, style,
      [&](std::size_t index, const JsonNode& value) -> BindFailure {
        if (value.kind != JsonNode::Kind::String) return invalid_type_failure(value, "a string", style);
        // Must list the members in the order of kFields, since the same index selects from both.
        std::string* fields[] = {&sample.name, &sample.size, &sample.tag};
        *fields[index] = value.text;
        return std::nullopt;
      });
  if (failure) return json_error_at(text, failure->offset, failure->message).message;
  // Reached only on success, so a failed bind leaves the caller's Sample as it was.
  if (out) *out = sample;
  return "ok";
}

TEST(RecordBinding, ReadsObjectsByAnyKeyAndArraysByPosition) {
  Sample sample;
  EXPECT_EQ(bind(R"({"name":"a","Other":1,"Tag":"t"})", kLastByte, &sample), "ok");
  EXPECT_EQ(sample.name, "a");
  EXPECT_EQ(sample.tag, "t");
  EXPECT_EQ(bind(R"(["a","s"])", kValueStart, &sample), "ok");
  EXPECT_EQ(sample.size, "s");
  EXPECT_EQ(bind(R"(["a","s","t"])", kLastByte, &sample), "ok");
  EXPECT_EQ(sample.tag, "t");
}

TEST(RecordBinding, PlacesFailuresAsTheStyleSays) {
  struct Case {
    const char* text;
    const char* at_last_byte;
    const char* at_value_start;
  };
  // Columns count from 1. In the first case the second key ends at column 18 and its value starts
  // at 20. With four elements, the closing bracket is column 17 and the surplus "d" starts at 14.
  // A missing field is placed on the closing brace by one style and one past it by the other.
  const Case cases[] = {
      {R"({"Name":"a","name":"b"})", "duplicate field `Name` at line 1 column 18",
       "duplicate field `Name` at line 1 column 20"},
      {R"({"Tag":"t"})", "missing field `Name` at line 1 column 11", "missing field `Name` at line 1 column 12"},
      {R"({"Name":5})", "invalid type: integer `5`, expected a string at line 1 column 9",
       "invalid type: integer `5`, expected a string at line 1 column 9"},
      {R"({"Name":"abc"})", "ok", "ok"},
      {R"(["a"])", "invalid length 1, expected struct Sample with 3 elements at line 1 column 5",
       "invalid length 1, expected struct Sample with 3 elements at line 1 column 6"},
      {R"(["a","b","c","d"])", "invalid length 4, expected struct Sample with 3 elements at line 1 column 17",
       "trailing elements in struct Sample at line 1 column 14"},
      {R"("x")", "invalid type: string \"x\", expected struct Sample at line 1 column 3",
       "invalid type: string \"x\", expected struct Sample at line 1 column 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bind(c.text, kLastByte), c.at_last_byte) << c.text;
    EXPECT_EQ(bind(c.text, kValueStart), c.at_value_start) << c.text;
  }
}

TEST(RecordBinding, AnArrayMayNeedEveryField) {
  // Tag is defaulted, so the same two elements bind when every_field is false; here the array is
  // refused at its closing bracket, column 9.
  EXPECT_EQ(bind(R"(["a","s"])", kLastByte, nullptr, /*every_field=*/true),
            "invalid length 2, expected struct Sample with 3 elements at line 1 column 9");
  EXPECT_EQ(bind(R"(["a","s","t"])", kLastByte, nullptr, /*every_field=*/true), "ok");
}

}  // namespace
}  // namespace zib::platform
