// Which answers are the user's documents: a get whose group has the
// matching set.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "zib/src/domain/core/document_keys.hpp"

namespace zib::jovzib::domain {
namespace {

TEST(DocumentKeys, AGetWithItsMatchingSetIsTheUsersDocument) {
  const std::vector<std::string_view> actions = {"get",          "set",          "delete",      "get-policy",
                                                 "set-policy",   "get-routes",   "create-routes",
                                                 "get-job",      "list",         "get-token",   "settings",
                                                 "get-lifecycle", "set-lifecycle-by-tag"};
  struct Case {
    std::string_view action;
    BodyKeys keys;
  };
  const std::vector<Case> cases = {
      {"get", BodyKeys::AsSent},
      {"get-policy", BodyKeys::AsSent},
      {"get-routes", BodyKeys::SnakeCase},     // its counterpart creates, it does not set
      {"get-job", BodyKeys::SnakeCase},        // no set at all
      {"get-lifecycle", BodyKeys::SnakeCase},  // only a set of another name
      {"get-token", BodyKeys::SnakeCase},
      {"list", BodyKeys::SnakeCase},
      {"set", BodyKeys::SnakeCase},
      {"delete", BodyKeys::SnakeCase},
      {"getx", BodyKeys::SnakeCase},
  };
  for (const Case& c : cases) EXPECT_EQ(answer_keys(c.action, actions), c.keys) << c.action;
  EXPECT_EQ(answer_keys("get", std::vector<std::string_view>{"get", "create"}), BodyKeys::SnakeCase);
}

// The body itself: a document's keys as sent, a record's in snake_case.
TEST(DocumentKeys, TheBodyIsKeyedAsAsked) {
  const std::string body = R"({"Statement":[{"Effect":"Allow"}],"NextToken":"t"})";
  RawResponseData kept;
  classify_raw_body(body, kept, BodyKeys::AsSent);
  EXPECT_EQ(kept.body, nlohmann::json::parse(body));
  RawResponseData record;
  classify_raw_body(body, record);
  EXPECT_EQ(record.body, nlohmann::json::parse(R"({"statement":[{"effect":"Allow"}],"next_token":"t"})"));
  RawResponseData xml;
  classify_raw_body("<Tagging><TagSet><Tag><Key>CostCenter</Key></Tag></TagSet></Tagging>", xml, BodyKeys::AsSent);
  EXPECT_EQ(xml.body, nlohmann::json::parse(R"({"TagSet":{"Tag":{"Key":"CostCenter"}}})"));
}

}  // namespace
}  // namespace zib::jovzib::domain
