#include "platform/http/http_headers.hpp"

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

TEST(HttpHeaders, LookupIgnoresLetterCaseAndKeepsOrder) {
  HttpHeaders headers{{"Content-Type", "application/xml"}, {"x-zib-meta-a", "1"}};
  headers.add("X-Zib-Meta-A", "2");
  headers.add("ETag", "\"e\"");

  EXPECT_EQ(headers.get("content-type"), "application/xml");
  EXPECT_EQ(headers.get("X-ZIB-META-A"), "1");
  EXPECT_EQ(headers.get_all("x-zib-meta-a"), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(headers.contains("etag"));
  EXPECT_FALSE(headers.get("Content-Length"));
  EXPECT_TRUE(headers.get_all("Content-Length").empty());
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_EQ(headers.entries()[1].first, "x-zib-meta-a") << "names keep their spelling";
}

TEST(HttpHeaders, SetRemoveAndLowerCaseNames) {
  HttpHeaders headers{{"Host", "a"}, {"x-date", "1"}, {"X-Date", "2"}, {"Accept", "*/*"}};
  headers.set("X-DATE", "3");
  EXPECT_EQ(headers.entries(), (std::vector<HttpHeaders::Entry>{{"Host", "a"}, {"Accept", "*/*"}, {"X-DATE", "3"}}))
      << "every field of the name goes; the new one is last";
  headers.remove("host");
  headers.remove("missing");
  EXPECT_EQ(headers.entries(), (std::vector<HttpHeaders::Entry>{{"Accept", "*/*"}, {"X-DATE", "3"}}));
  headers.add("X-Fep-Meta-Color", "Red");
  EXPECT_EQ(with_lower_case_names(headers).entries(),
            (std::vector<HttpHeaders::Entry>{{"accept", "*/*"}, {"x-date", "3"}, {"x-fep-meta-color", "Red"}}))
      << "values keep their case";
}

// Sorting goes by the bytes of the names as spelled, upper case before
// lower, and keeps fields of one name in the order they were added.
TEST(HttpHeaders, SortedByName) {
  const HttpHeaders headers{{"x-zib-date", "d"}, {"host", "h"}, {"Range", "r"}, {"a", "1"}, {"a", "2"}};
  EXPECT_EQ(sorted_by_name(headers), (std::vector<HttpHeaders::Entry>{
                                         {"Range", "r"}, {"a", "1"}, {"a", "2"}, {"host", "h"}, {"x-zib-date", "d"}}));
  EXPECT_TRUE(sorted_by_name(HttpHeaders{}).empty());
}

TEST(HttpHeaders, NameComparison) {
  EXPECT_TRUE(header_name_equals("X-Request-Id", "x-request-id"));
  EXPECT_FALSE(header_name_equals("X-Request-Id", "X-Request-I"));
  EXPECT_FALSE(header_name_equals("a_b", "a-b"));
}

}  // namespace
}  // namespace zib::platform
