// The five body fixes and the template tag, through the builder.

#include "zib/src/handler/advanced/body_fixes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "zib/src/cli/low_level/advanced_tables.hpp"
#include "zib/tests/handler/advanced/advanced_args.hpp"

namespace zib::jovzib::advanced {
namespace {

using test_support::build;
using test_support::error_text;
using test_support::generic_args;
using Map = std::map<std::string, std::string>;



// Feeds --config texts through the request builder and compares either the exact body to be sent
// or the exact refusal message. Each table row names a group and action, their arguments and a
// fallback region, and fills in just one of body and failure. The loop chooses its checks by
// whether failure is empty. Two further tests cover parsing limits and the way a body's Tag also
// ends up in the request query. Bodies are compared as text, so member order and spacing matter.
struct BodyCase {
  std::string group;
  std::string action;
  Map args;
  std::optional<std::string> fallback;
  std::string body;      // sent body, or
  std::string failure;   // the validation message
};

// Region comes from the argument or else the fallback, and overwrites a body value that is not a
// string, as 7 becomes cn-p. A body string that differs from it is refused, while an equal one
// passes. A missing region is reported before the body is parsed, which is why the malformed {nope
// yields the --region message.
TEST(AdvancedBodies, FixesCheckNormaliseAndFill) {
  const std::string acc = "jov-zib accelerator create";
  const std::string sep = "jov-zib data-process set-image-style-separator";
  const std::string tpl = "jov-zib data-process set-template";
  // Some rows show rewriting: " Internet " is trimmed and lower-cased, the keys of a Separators
  // object become the Separator list, and TranscodeTemplate is renamed TranscodeConfig. A
  // TemplateId of blanks counts as missing. The ap row with b before a comes out with its members
  // sorted.
  const std::vector<BodyCase> cases = {
      {"accelerator", "create", {{"name", "a"}, {"config", R"({"b":1,"Region":7})"}}, "cn-p",
       R"({"Region":"cn-p","b":1})", ""},
      {"accelerator", "create", {{"name", "a"}, {"region", "r1"}, {"az", "z1"}, {"config", R"({"Region":"r1"})"}},
       {}, R"({"Az":"z1","Region":"r1"})", ""},
      {"accelerator", "create", {{"name", "a"}, {"region", "r1"}, {"config", R"({"Region":"r2"})"}}, {}, "",
       acc + " has conflicting Region: --config uses `r2` but CLI/profile resolves `r1`"},
      {"accelerator", "create", {{"name", "a"}, {"config", "{nope"}}, {}, "", "missing required --region"},
      {"accelerator", "create", {{"name", "a"}, {"region", "r"}, {"config", "[1]"}}, {}, "",
       acc + " request body must be a JSON object"},
      {"ap", "create", {{"name", "p"}, {"config", R"({"NetworkOrigin":" Internet ","z":1})"}}, {},
       R"({"NetworkOrigin":"internet","z":1})", ""},
      {"ap", "create", {{"name", "p"}, {"config", R"({"NetworkOrigin":"Public"})"}}, {}, "",
       "jov-zib ap create requires NetworkOrigin to be `vpc` or `internet`"},
      {"ap", "create", {{"name", "p"}, {"config", R"({"NetworkOrigin":1})"}}, {}, "",
       "jov-zib ap create requires NetworkOrigin to be a string"},
      {"ap", "create", {{"name", "p"}, {"config", R"({"b":1,"a":2})"}}, {}, R"({"a":2,"b":1})", ""},
      {"data-process", "set-image-style-separator",
       {{"bucket", "b"}, {"config", R"({"Separators":{"-":{},"_":{}}})"}}, {}, R"({"Separator":["-","_"]})", ""},
      {"data-process", "set-image-style-separator",
       {{"bucket", "b"}, {"config", R"({"Separators":["-"],"Separator":["_"]})"}}, {}, "",
       sep + " cannot use both Separator and Separators"},
      {"data-process", "set-image-style-separator", {{"bucket", "b"}, {"config", "{}"}}, {}, "",
       sep + " requires Separator"},
      {"data-process", "set-image-style-separator", {{"bucket", "b"}, {"config", R"({"Separator":["-",1]})"}},
       {}, "", sep + " requires Separator to contain only strings"},
      {"data-process", "set-image-style-separator",
       {{"bucket", "b"}, {"config", R"({"Separator":["-"],"SeparatorPrefix":{"a":1}})"}}, {}, "",
       sep + " requires SeparatorPrefix values to be strings"},
      {"data-process", "set-template",
       {{"bucket", "b"}, {"config", R"({"Tag":"Transcode","TranscodeTemplate":{"x":1}})"}}, {},
       R"({"Tag":"Transcode","TranscodeConfig":{"x":1}})", ""},
      {"data-process", "set-template", {{"bucket", "b"}, {"config", R"({"Tag":"audio"})"}}, {}, "",
       tpl + " requires Tag to be Transcode, AudioConvert, or Watermark"},
      {"data-process", "set-template", {{"bucket", "b"}, {"config", R"({"Tag":"Transcode"})"}}, {}, "",
       tpl + " requires TranscodeConfig object when Tag=Transcode"},
      {"data-process", "set-template",
       {{"bucket", "b"}, {"query", "tag=Watermark"}, {"config", R"({"Tag":"Transcode","TranscodeConfig":{}})"}},
       {}, "", tpl + " --query tag=Watermark conflicts with body Tag=Transcode"},
      {"dataset", "create", {{"config", R"({"TemplateId":"   "})"}}, {}, "",
       "jov-zib dataset create requires TemplateId in --config"},
      {"dataset", "create", {{"config", R"({"TemplateId":"t1"})"}}, {}, R"({"TemplateId":"t1"})", ""},
  };
  for (const BodyCase& c : cases) {
    // The trace ends with the value of the greatest argument key, since the map is ordered. That
    // is the config text for bucket and config, but the name or region when those keys are
    // present.
    SCOPED_TRACE(c.group + " " + c.action + " " + c.args.rbegin()->second);
    auto op = build(c.group, c.action, c.args, c.fallback);
    if (!c.failure.empty()) {
      ASSERT_FALSE(op);
      EXPECT_EQ(error_text(op.error()), c.failure);
      // A refused build has no operation to look at, so the body check below must be skipped.
      continue;
    }
    ASSERT_TRUE(op) << error_text(op.error());
    EXPECT_EQ(op->body, c.body);
  }
}

// A repeated member is not an error, whereas nesting beyond the parser's limit must come back as
// an ordinary validation error and not exhaust the stack.
TEST(AdvancedBodies, DuplicateMembersKeepTheLastAndDeepBodiesAreRefused) {
  auto op = build("ap", "create", {{"name", "p"}, {"config", R"({"a":1,"a":2})"}});
  ASSERT_TRUE(op) << error_text(op.error());
  EXPECT_EQ(op->body, R"({"a":2})");
  // The brackets are balanced, so the text is well-formed JSON and only its depth of 100000 arrays
  // can be the reason for refusal.
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  op = build("ap", "create", {{"name", "p"}, {"config", deep}});
  ASSERT_FALSE(op);
  // Only the start of the message is compared, because the parser's own detail follows the colon.
  EXPECT_EQ(error_text(op.error()).rfind("jov-zib ap create request body must be valid JSON: ", 0), 0u);
}

TEST(AdvancedBodies, TemplateTagJoinsTheQuery) {
  // Watermark is accepted without a config object of its own, unlike Transcode, which needs
  // TranscodeConfig.
  auto op = build("data-process", "set-template",
                  {{"bucket", "b"}, {"config", R"({"Tag":"Watermark"})"}});
  ASSERT_TRUE(op);
  // process_template is the action's fixed flag with an empty value; tag is copied from the body
  // although no --tag or --query was given.
  EXPECT_EQ(op->query, (Map{{"process_template", ""}, {"tag", "Watermark"}}));
  // Naming the tag in both places is fine as long as they agree; the table above holds the
  // conflicting case.
  op = build("data-process", "set-template",
             {{"bucket", "b"}, {"query", "tag=Watermark"}, {"config", R"({"Tag":"Watermark"})"}});
  EXPECT_TRUE(op);
}

}  // namespace
}  // namespace zib::jovzib::advanced
