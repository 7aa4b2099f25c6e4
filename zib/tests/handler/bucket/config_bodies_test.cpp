// The trash payload normaliser and the CDN notification body: every input
// of the tables below gives exactly these bytes or this message.

#include "zib/src/handler/bucket/config_bodies.hpp"

#include <gtest/gtest.h>

#include "zib/tests/handler/bucket/bucket_test_support.hpp"

namespace zib::jovzib::bucket_config {
namespace {

using bucket_test::error_text;
using nlohmann::json;

// Feeds JSON text to the functions that prepare configuration bodies and compares the compact
// result, or the error message, with one expected string. The trash and CDN tests each use one
// table for accepted inputs and another for refusals; the last test checks a function that splits
// its input into a body and a separate target. nlohmann::json keeps object keys sorted by byte, so
// expected bodies list capitals before small letters whatever the order of the input. That is why
// a leftover status comes after TrashPath.
struct Case {
  const char* input;
  const char* expected;  // the compact body, or the error message
};

// The input must be valid JSON: this parse throws on a malformed row, so a typing error in a table
// shows up as an exception and not as a refusal.
std::string trash(const char* input) {
  auto result = normalize_trash_payload(json::parse(input));
  return result ? compact_json(*result) : error_text(result.error());
}

TEST(TrashPayload, NormalisesAliasesDefaultsAndStatusWords) {
  // A flat input is wrapped in Trash and keeps unknown members such as Extra, but when Trash is
  // already there its siblings, such as Note, are dropped. The exact name beats an alias:
  // CleanInterval 15 with days 3 gives 15, and days stays behind as an ordinary member. Defaults
  // fill only what is absent, so an interval of 0 and an empty path survive, while a null
  // PrefixMatchRules is removed.
  const Case cases[] = {
      {R"({"status":"enabled"})",
       R"({"Trash":{"CleanInterval":7,"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/"}})"},
      {R"({"Trash":{"Status":"Disabled","Days":30},"Note":1})",
       R"({"Trash":{"CleanInterval":30,"ForbiddenOverWrite":"Disabled","Status":"Disabled","TrashPath":".Trash/"}})"},
      {R"({"Status":"Enabled","Extra":{"a":1}})",
       R"({"Trash":{"CleanInterval":7,"Extra":{"a":1},"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/"}})"},
      {R"({"Status":"Enabled","status":"Disabled"})",
       R"({"Trash":{"CleanInterval":7,"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/","status":"Disabled"}})"},
      {R"({"Status":"Enabled","CleanInterval":15,"days":3})",
       R"({"Trash":{"CleanInterval":15,"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/","days":3}})"},
      {R"({"Status":"Enabled","PrefixMatchRules":null})",
       R"({"Trash":{"CleanInterval":7,"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/"}})"},
      {R"({"Status":"Enabled","PrefixMatchRules":[{"Prefix":"logs/"}]})",
       R"({"Trash":{"CleanInterval":7,"ForbiddenOverWrite":"Disabled","PrefixMatchRules":[{"Prefix":"logs/"}],"Status":"Enabled","TrashPath":".Trash/"}})"},
      {R"({"Status":"ENABLED","ForbiddenOverWrite":"enabled","trash_path":""})",
       R"({"Trash":{"CleanInterval":7,"ForbiddenOverWrite":"Enabled","Status":"Enabled","TrashPath":""}})"},
      {R"({"Status":"Enabled","CleanInterval":0})",
       R"({"Trash":{"CleanInterval":0,"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/"}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(trash(c.input), c.expected) << c.input;
}

TEST(TrashPayload, RefusalsNameTheFieldAndTheValue) {
  // Messages use the canonical name even when an alias was given: Days of -1 is reported as
  // CleanInterval. The type is checked before the word, so true must be a string while on must be
  // one of the two words. The value 7.0 is refused although it is whole, because it parses as a
  // floating-point number.
  const Case cases[] = {
      {"{}", "jov-zib trash set requires `Status`"},
      {"[]", "jov-zib trash set requires a JSON object payload, got []"},
      {R"({"Trash":null})", "`Trash` must be a JSON object, got null"},
      {R"({"trash":"x"})", R"(`Trash` must be a JSON object, got "x")"},
      {R"({"Status":true})", "`Status` must be a string, got true"},
      {R"({"Status":"on"})", "jov-zib trash set requires `Status` to be one of: Enabled, Disabled"},
      {R"({"Status":""})", "jov-zib trash set requires `Status` to be one of: Enabled, Disabled"},
      {R"({"Status":"Enabled","ForbiddenOverWrite":"Suspended"})",
       "jov-zib trash set requires `ForbiddenOverWrite` to be one of: Enabled, Disabled"},
      {R"({"Status":"Enabled","ForbiddenOverWrite":1})", "`ForbiddenOverWrite` must be a string, got 1"},
      {R"({"Status":"Enabled","TrashPath":[]})", "`TrashPath` must be a string, got []"},
      {R"({"Status":"Enabled","Days":-1})", "`CleanInterval` must be a non-negative integer"},
      {R"({"Status":"Enabled","Days":7.0})", "`CleanInterval` must be a non-negative integer"},
      {R"({"Status":"Enabled","Days":"7"})", R"(`CleanInterval` must be a non-negative integer, got "7")"},
  };
  for (const Case& c : cases) EXPECT_EQ(trash(c.input), c.expected) << c.input;
}

// The counterpart of trash() for the CDN body, with the same need for valid JSON in the table.
std::string cdn(const char* input) {
  auto result = normalize_cdn_notification_value(json::parse(input));
  return result ? compact_json(*result) : error_text(result.error());
}

TEST(CdnNotificationBody, FlatLayoutBecomesOneCanonicalRule) {
  // In the flat layout Role stays at the top, the known members move into one rule and Other is
  // dropped. Endpoint supplies the domain when CustomDomain is absent or blank, and a RuleId that
  // is missing or not a string, such as 7, becomes default. An absent Filter turns into one with
  // an empty rule list.
  const Case cases[] = {
      {R"({"Role":"r","Events":["e1","e2"],"Endpoint":"d","Other":1})",
       R"({"Role":"r","Rules":[{"CustomDomain":"d","Events":["e1","e2"],"Filter":{"ZIBKey":{"FilterRules":[]}},"RuleId":"default"}]})"},
      {R"({"Role":"r","Events":["e"],"CustomDomain":"  ","Endpoint":"d","RuleId":7})",
       R"({"Role":"r","Rules":[{"CustomDomain":"d","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[]}},"RuleId":"default"}]})"},
      {R"({"Role":"r","Events":["e"],"CustomDomain":"c","RuleId":"id1","Filter":{"ZIBKey":{"FilterRules":[{"Value":"v","Name":"n"}]}}})",
       R"({"Role":"r","Rules":[{"CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[{"Name":"n","Value":"v"}]}},"RuleId":"id1"}]})"},
      // A canonical input keeps its extra members and is sent sorted.
      {R"({"Rules":[{"RuleId":"1","CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[]}},"X":1}],"Role":"r","Y":2})",
       R"({"Role":"r","Rules":[{"CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[]}},"RuleId":"1","X":1}],"Y":2})"},
  };
  for (const Case& c : cases) EXPECT_EQ(cdn(c.input), c.expected) << c.input;
}

TEST(CdnNotificationBody, ValidationMessages) {
  // The members of a complete rule, used at the end as the accepted counterpart to the refusals.
  const std::string rule_ok = R"("RuleId":"1","CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[]}})";
  // Wraps the members of one rule in a valid outer object. Each case that uses it leaves out or
  // spoils a single member, so the message can only come from that one.
  auto canonical = [&](const std::string& rule) { return R"({"Role":"r","Rules":[{)" + rule + "}]}"; };
  // The presence of Rules selects the canonical layout, even when it is null or empty. An empty
  // Rules without a Role complains about Role, which shows that Role is checked first. The layouts
  // word some faults differently: a missing Role is 'requires Role' in the flat one and 'requires
  // Role to be a non-empty string' in the canonical one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "request body must be a JSON object"},
      {"42", "request body must be a JSON object"},
      {R"({"Events":["e"],"CustomDomain":"c"})", "requires Role"},
      {R"({"Role":" ","Events":["e"],"CustomDomain":"c"})", "requires Role to be a non-empty string"},
      {R"({"Role":"r","CustomDomain":"c"})", "requires Events"},
      {R"({"Role":"r","Events":"e","CustomDomain":"c"})", "requires Events to be an array of strings"},
      {R"({"Role":"r","Events":[],"CustomDomain":"c"})", "requires Events to contain non-empty string values"},
      {R"({"Role":"r","Events":[" "],"CustomDomain":"c"})", "requires Events to contain non-empty string values"},
      {R"({"Role":"r","Events":["e"],"CustomDomain":1})", "requires CustomDomain in each rule"},
      {R"({"Role":"r","Events":["e"],"CustomDomain":"c","Filter":{}})", "requires Filter.ZIBKey.FilterRules"},
      {R"({"Rules":[]})", "requires Role to be a non-empty string"},
      {R"({"Role":"r","Rules":null})", "requires Rules to be an array"},
      {R"({"Role":"r","Rules":[]})", "requires at least one rule"},
      {R"({"Role":"r","Rules":[1]})", "requires each rule to be an object"},
      {canonical(R"("CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[]}})"),
       "requires RuleId to be a non-empty string"},
      {canonical(R"("RuleId":"1","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[]}})"),
       "requires CustomDomain to be a non-empty string"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Filter":{"ZIBKey":{"FilterRules":[]}})"), "requires rule Events"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":[""],"Filter":{"ZIBKey":{"FilterRules":[]}})"),
       "requires Rules.Events to contain non-empty string values"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":{},"Filter":{"ZIBKey":{"FilterRules":[]}})"),
       "requires Rules.Events to be an array of strings"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":["e"])"), "requires rule Filter"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":"x"})"),
       "requires Filter.ZIBKey.FilterRules"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":{}}})"),
       "requires FilterRules to be an array"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[1]}})"),
       "requires each FilterRule to be an object"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[{"Value":"v"}]}})"),
       "requires Name to be a non-empty string"},
      {canonical(R"("RuleId":"1","CustomDomain":"c","Events":["e"],"Filter":{"ZIBKey":{"FilterRules":[{"Name":"n","Value":" "}]}})"),
       "requires Value to be a non-empty string"},
  };
  for (const auto& [input, message] : cases) {
    // The table leaves out the prefix shared by all messages; it is added here.
    EXPECT_EQ(cdn(input.c_str()), "jov-zib cdn-notification set " + message) << input;
  }
  // A refusal would begin with the j of jov-zib and an accepted body begins with a brace, so the
  // first character tells them apart.
  EXPECT_NE(cdn(canonical(rule_ok).c_str()).front(), 'j');
}

TEST(RedundancyTransitionBody, TargetMovesToTheQuery) {
  auto moved = redundancy_transition_body(json::parse(R"({"TargetRedundancy":"","Prefix":"p"})"));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->body, R"({"Prefix":"p"})");
  // An empty target still counts as given: it leaves the body and comes back as an empty string,
  // which differs from no value at all.
  EXPECT_EQ(moved->target_redundancy, "");
  // Input that is not an object has no member to move, so it passes through unchanged and without
  // a target.
  auto array = redundancy_transition_body(json::parse("[1]"));
  ASSERT_TRUE(array);
  EXPECT_EQ(array->body, "[1]");
  EXPECT_FALSE(array->target_redundancy);
  // Null is not treated as absent; like the number, it is refused for not being a string.
  for (const char* bad : {R"({"TargetRedundancy":1})", R"({"TargetRedundancy":null})"}) {
    auto refused = redundancy_transition_body(json::parse(bad));
    ASSERT_FALSE(refused);
    EXPECT_EQ(error_text(refused.error()),
              "jov-zib redundancy-transition create requires TargetRedundancy to be a string");
  }
}

}  // namespace
}  // namespace zib::jovzib::bucket_config
