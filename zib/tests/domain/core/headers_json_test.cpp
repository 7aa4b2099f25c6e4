#include "zib/src/domain/core/headers_json.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {
namespace {

using nlohmann::json;

// Records show one member per name in name order, whatever the order of the
// fields; read back, only string members become fields.
TEST(HeadersJson, WritesOneMemberPerNameAndReadsStringMembersBack) {
  const platform::HttpHeaders headers{{"x-zib-request-id", "r"}, {"etag", "\"a\""}, {"etag", "\"b\""}};
  const json written = headers_json(headers);
  EXPECT_EQ(written.dump(), R"({"etag":"\"b\"","x-zib-request-id":"r"})");
  EXPECT_EQ(headers_json({}).dump(), "{}");

  EXPECT_EQ(headers_of_json(written), (platform::HttpHeaders{{"etag", "\"b\""}, {"x-zib-request-id", "r"}}));
  EXPECT_EQ(headers_of_json(json{{"a", "1"}, {"n", 2}, {"o", json::object()}}), (platform::HttpHeaders{{"a", "1"}}));
  EXPECT_TRUE(headers_of_json(json::array({"a"})).empty());
  EXPECT_TRUE(headers_of_json(json()).empty());
}

}  // namespace
}  // namespace zib::jovzib::domain
