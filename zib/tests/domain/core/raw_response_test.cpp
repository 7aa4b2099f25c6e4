// The raw answer record: body classification, header redaction, request ids
// and the printed form.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/raw_response.hpp"

namespace zib::jovzib::domain {
namespace {

using nlohmann::json;

// The rows fix the order of the checks: JSON is tried before XML, XML before plain text, and bytes
// that are not UTF-8 end as binary with just their count. Parsed JSON and XML come back with
// snake_case keys, so NextMarker becomes next_marker. Markup that fails to parse, such as a B
// closed by C, falls through to text instead of becoming an error.
TEST(ClassifyRawBody, FirstMatchWins) {
  const struct {
    std::string bytes;
    std::optional<std::string> format;
    json body;
  } cases[] = {
      {"", std::nullopt, nullptr},
      {"123", "json", 123},
      {" {\"NextMarker\":\"m\",\"Size\":18446744073709551615} ", "json",
       json::parse(R"({"next_marker":"m","size":18446744073709551615})")},
      {"  <?xml version=\"1.0\"?><A><B>1</B><B>2</B><C/></A>", "xml", json::parse(R"({"b":["1","2"],"c":""})")},
      {"<A><B>1</C></A>", "text", json{{"raw", "<A><B>1</C></A>"}}},
      {"\xEF\xBB\xBF<A/>", "text", json{{"raw", "\xEF\xBB\xBF<A/>"}}},
      {"hello", "text", json{{"raw", "hello"}}},
      {std::string("\xFF\xFE\x00", 3), "binary", json{{"bytes", 3}}},
      {std::string(129, '[') + std::string(129, ']'), "text",
       json{{"raw", std::string(129, '[') + std::string(129, ']')}}},  // deeper than 128 is no JSON
  };
  for (const auto& c : cases) {
    RawResponseData data;
    classify_raw_body(c.bytes, data);
    EXPECT_EQ(data.body_format, c.format) << c.bytes;
    // The empty input leaves both format and body unset, so the nullptr in its row is a
    // placeholder that is not compared.
    if (c.format) {
      ASSERT_TRUE(data.body) << c.bytes;
      EXPECT_EQ(*data.body, c.body) << c.bytes;
    } else {
      EXPECT_FALSE(data.body);
    }
  }
  // The accepted side of the depth limit: 128 nested arrays are still JSON, while the 129 in the
  // table fall back to text.
  RawResponseData deep;
  classify_raw_body(std::string(128, '[') + std::string(128, ']'), deep);
  EXPECT_EQ(deep.body_format, "json");
}

// Values are redacted by header name, yet a name containing token is not enough: x-zib-turbo-token
// keeps its value. The note with a non-ASCII value disappears entirely, while a tab inside a value
// is allowed. ETag and etag fold into one lower-case entry that holds the second value.
TEST(ExtractHeaders, LowerCasesRedactsAndDropsInvisibleValues) {
  platform::HttpHeaders headers{{"Content-Type", "application/json"},
                                {"Set-Cookie", "session=1"},
                                {"X-Zib-Security-Token", "tok"},
                                {"x-zib-turbo-token", "t"},
                                {"X-Amz-Credential", "c"},
                                {"x-my-password-hint", "p"},
                                {"X-Zib-Meta-Note", "caf\xC3\xA9"},
                                {"ETag", "\"a\""},
                                {"etag", "\"b\""},
                                {"X-Tabbed", "a\tb"}};
  const auto out = extract_headers(headers);
  const platform::HttpHeaders expected{{"content-type", "application/json"},
                                       {"set-cookie", "***REDACTED***"},
                                       {"x-zib-security-token", "***REDACTED***"},
                                       {"x-zib-turbo-token", "t"},
                                       {"x-amz-credential", "***REDACTED***"},
                                       {"x-my-password-hint", "***REDACTED***"},
                                       {"etag", "\"b\""},
                                       {"x-tabbed", "a\tb"}};
  EXPECT_EQ(out, expected);
}

// The header name matches in either case and blanks around the value are trimmed. An overlong id,
// one with a control character and a missing header all give the same empty string, so callers
// cannot tell these apart.
TEST(ExtractRequestId, AcceptsOnlyUsableIds) {
  EXPECT_EQ(extract_request_id(platform::HttpHeaders{{"X-Zib-Request-Id", " req-1 "}}), "req-1");
  EXPECT_EQ(extract_request_id(platform::HttpHeaders{{"x-zib-request-id", std::string(300, 'a')}}), "");
  // The literal is split because \x01b would be read as the single escape 0x1B.
  EXPECT_EQ(extract_request_id(platform::HttpHeaders{{"x-zib-request-id", "a\x01" "b"}}), "");
  EXPECT_EQ(extract_request_id(platform::HttpHeaders{}), "");
}

// Names are tried in the order given, not in header order. An empty value or one with a non-ASCII
// byte counts as absent, so the search moves on to the next name, and nullopt means that no name
// gave a usable value.
TEST(FirstHeaderValue, TakesTheFirstUsableName) {
  const platform::HttpHeaders headers{{"x-bucket-region", ""},
                                      {"x-zib-bucket-region", "cn-north-1"},
                                      {"x-az-redundancy", "multi\x80"},
                                      {"x-zib-az-redundancy", "single"}};
  EXPECT_EQ(first_header_value(headers, {"x-bucket-region", "x-zib-bucket-region"}), "cn-north-1");
  EXPECT_EQ(first_header_value(headers, {"x-az-redundancy", "x-zib-az-redundancy"}), "single");
  EXPECT_EQ(first_header_value(headers, {"x-bucket-type", "x-zib-bucket-type"}), std::nullopt);
}

// An unset body and format are left out as keys, not written as null. Comparing the dumped text is
// stable because nlohmann::json keeps object keys sorted.
TEST(SerializeRawResponseData, LeavesAbsentBodyOut) {
  RawResponseData data;
  data.status_code = 204;
  data.headers = {{"a", "b"}};
  EXPECT_EQ(serialize_raw_response_data(data).dump(), R"({"headers":{"a":"b"},"status_code":204})");
  data.body_format = "text";
  data.body = json{{"raw", "x"}};
  EXPECT_EQ(serialize_raw_response_data(data).dump(),
            R"({"body":{"raw":"x"},"body_format":"text","headers":{"a":"b"},"status_code":204})");
}

}  // namespace
}  // namespace zib::jovzib::domain
