// The raw request contract: reading, force gate, validation, target
// resolution, and the plan with its redaction.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/handler/meta/raw_api.hpp"
#include "zib/src/handler/meta/raw_api_contract.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

// Dereferences the text, so it fits errors that carry one. The unreadable file further down is
// formatted with fmt_cli_error instead.
std::string refusal_text(const agent::CliError& error) { return *error.text(); }

// The first failing check of reading, the force gate and validation.
std::string first_failure(const std::string& text, bool force) {
  // Parsing comes first because the later checks work on the parsed request. A failure at any
  // stage ends the sequence, so each row of the table sees a single message.
  auto request = parse_raw_api_request(text);
  if (!request) return refusal_text(request.error());
  // The gate runs before validation: the method 'G ET' without force is answered with the force
  // message, and its bad syntax is reported once force is given.
  if (auto gate = ensure_force_for_raw_api(*request, force); !gate) return refusal_text(gate.error());
  if (auto valid = validate_raw_api_request(*request); !valid) return refusal_text(valid.error());
  return "";
}

TEST(RawApiContract, ChecksInOrder) {
  // Some rows fix details of the messages. A lower-case put is reported as PUT, and my-kind
  // appears as mykind because separators are dropped before matching, which is also why Data_Plane
  // is accepted. Of the two bad headers b and a, a is named first. endpoint_kind and endpoint_rule
  // are two names for one field, so giving both counts as a duplicate.
  const struct {
    const char* request;
    bool force;
    const char* message;
  } cases[] = {
      {R"({})", false, ""},
      {R"({"method":"get"})", false, ""},
      {R"({"method":"PATCH"})", false,
       "raw API method 'PATCH' requires --force because it may mutate remote state"},
      {R"({"method":"put","endpoint_rule":"control-plane","path":"/x"})", false,
       "raw API method 'PUT' on the control plane requires --force because it mutates control-plane state"},
      {R"({"method":"G ET"})", false, "raw API method 'G ET' requires --force because it may mutate remote state"},
      {R"({"method":"G ET"})", true, "invalid raw API method: invalid HTTP method"},
      {R"({"endpoint_kind":"my-kind"})", false, "unsupported raw API endpoint_kind 'mykind'"},
      {R"({"endpoint_kind":"Data_Plane"})", false, ""},
      {R"({"method":"POST","endpoint_kind":"service","path":"/"})", true,
       "raw API method 'POST' on endpoint_rule=service requires an explicit non-root path"},
      {R"({"endpoint_kind":"service","path":"/"})", false, ""},
      {R"({"path":"a"})", false, "raw API path must start with '/'"},
      {R"({"path":"/a?b=1"})", false,
       "raw API path must be an absolute path without scheme, backslash, or query string"},
      {R"({"headers":{"AUTHORIZATION":"x"}})", false,
       "raw API header 'AUTHORIZATION' is managed by the signer and cannot be overridden"},
      {R"({"headers":{"X-Zib-Date":1}})", false,
       "raw API header 'X-Zib-Date' is managed by the signer and cannot be overridden"},
      {R"({"headers":{"b":{},"a":[]}})", false,
       "raw API headers value for 'a' must be string, number, bool, or null"},
      {R"({"headers":{" ":"v"}})", false, "raw API header keys must not be empty"},
      {R"({"headers":{"a:b":"v"}})", false, "raw API header key 'a:b' contains forbidden characters"},
      {R"({"query":{" ":"v"}})", false, "raw API query keys must not be empty"},
      // Header values that could end the header line are refused.
      {R"({"headers":{"x-a":"1\r\nHost: evil"}})", false,
       "raw API header value for 'x-a' must not contain CR, LF, or NUL"},
      {R"({"headers":{"x-a":"1\u0000"}})", false,
       "raw API header value for 'x-a' must not contain CR, LF, or NUL"},
      {R"({"endpoint_kind":"data","endpoint_rule":"data"})", false,
       "invalid --request JSON: duplicate field `endpoint_kind`"},
  };
  for (const auto& row : cases) EXPECT_EQ(first_failure(row.request, row.force), row.message) << row.request;
}

TEST(RawApiContract, QueryValuesBecomeText) {
  // Null turns into an empty value and its key stays in the map, while numbers and booleans take
  // their JSON spelling, so 1.5 stays 1.5.
  auto map = raw_api_string_map("query", json::parse(R"({"a":100,"b":null,"c":true,"d":1.5})"));
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (std::map<std::string, std::string>{{"a", "100"}, {"b", ""}, {"c", "true"}, {"d", "1.5"}}));
}

TEST(RawApiContract, FilesOnlyThroughAnExplicitReference) {
  testkit::TempDir dir;
  const auto file = dir.path() / "req.json";
  // The temporary stream closes the file at the end of the statement, so the content is complete
  // before it is loaded.
  std::ofstream(file) << R"({"method":"HEAD"})";
  // The temporary path is absolute, so the prefix and the path together give a reference with
  // three slashes.
  auto named = load_raw_api_request("file://" + file.string(), RawRequestSource::CommandLine);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->method, "HEAD");
  // A text that merely names an existing file is JSON text, not a file.
  auto bare = load_raw_api_request(file.string(), RawRequestSource::CommandLine);
  ASSERT_FALSE(bare);
  EXPECT_TRUE(refusal_text(bare.error()).starts_with("invalid --request JSON: "));
  // An MCP call never makes the server read a file.
  EXPECT_FALSE(load_raw_api_request("file://" + file.string(), RawRequestSource::InlineOnly));
  // A reference to no file says so instead of reading the reference as JSON.
  auto missing = load_raw_api_request("file:///no/such/file", RawRequestSource::CommandLine);
  ASSERT_FALSE(missing);
  // The error is of the Io variant and not a validation message, so a caller can tell a missing
  // file from a malformed request.
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::Io);
  EXPECT_NE(agent::fmt_cli_error(missing.error()).find("/no/such/file"), std::string::npos)
      << agent::fmt_cli_error(missing.error());
}

TEST(RawApiContract, JoinRules) {
  EXPECT_EQ(join_raw_api_url("https://b.example.com/", "/"), "https://b.example.com/");
  // Trailing slashes of the base are removed and the path brings its own leading slash, so the two
  // slashes here collapse into one. The slash at the end of /a/ is kept.
  EXPECT_EQ(join_raw_api_url("https://b.example.com//", "/a/"), "https://b.example.com/a/");
  EXPECT_EQ(join_raw_api_canonical_path("/", "/x"), "/x");
  EXPECT_EQ(join_raw_api_canonical_path("/bucket/", "/x"), "/bucket/x");
  // A root path adds nothing to a bucket prefix, so the canonical path has no trailing slash here,
  // whereas the URL join above keeps one.
  EXPECT_EQ(join_raw_api_canonical_path("/bucket", "/"), "/bucket");
  // The name is compared without regard to case but as a whole, so the longer content-typex in the
  // next line does not count.
  EXPECT_TRUE(content_type_header_present({{"Content-TYPE", "x"}}));
  EXPECT_FALSE(content_type_header_present({{"content-typex", "x"}}));
}

TEST(RawApiPlan, RedactsSensitiveKeysAtEveryDepth) {
  const json body = json::parse(
      R"({"user":"u","Password":"p","list":[{"token":"t","keep":1}],"creds":{"a":1},"secret_box":{"a":1}})");
  // Key names are matched without regard to case, so Password is hidden, and the walk goes through
  // arrays as well as objects. A sensitive key hides its entire value: secret_box loses the object
  // beneath it and not just single fields.
  const json redacted = redact_sensitive_value("body", body);
  EXPECT_EQ(redacted["user"], "u");
  EXPECT_EQ(redacted["Password"], "***REDACTED***");
  EXPECT_EQ(redacted["list"][0]["token"], "***REDACTED***");
  EXPECT_EQ(redacted["list"][0]["keep"], 1);
  EXPECT_EQ(redacted["secret_box"], "***REDACTED***");
  EXPECT_EQ(redact_sensitive_value("body", "plain"), "plain");
  // The name passed in is judged like a key, so the number 5 is hidden under oauth_state, while
  // the line above lets a plain text through under body.
  EXPECT_EQ(redact_sensitive_value("oauth_state", 5), "***REDACTED***");
}

TEST(RawApiPlan, RegistryRoads) {
  // Without a request the plan is looked up in the registry by group and command, and its request
  // field stays null.
  cli::ApiArgs args{"object", "upload", std::nullopt, true, false};
  auto curated = raw_api_plan(args, RawRequestSource::CommandLine, "jov-zib");
  ASSERT_TRUE(curated);
  EXPECT_EQ((*curated)["mode"], "capability_metadata");
  EXPECT_EQ((*curated)["command"], "jov-zib object upload");
  EXPECT_TRUE((*curated)["request"].is_null());

  // The names are unregistered and there is no request, so there is nothing to plan from. The
  // refusal points to --request, which the next step supplies under the same names.
  args = {"nothing", "here", std::nullopt, true, false};
  auto unknown = raw_api_plan(args, RawRequestSource::CommandLine, "jov-zib");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(refusal_text(unknown.error()),
            "unknown registry API command 'jov-zib nothing here'; use --request for an unregistered raw "
            "passthrough plan");

  args.request = R"({"method":"delete","endpoint_rule":"Data-Plane","path":"","headers":{"Cookie":"c","x-meta":"m"}})";
  // The force gate applies to plans too, so a DELETE cannot even be previewed without force.
  auto gated = raw_api_plan(args, RawRequestSource::CommandLine, "jov-zib");
  ASSERT_FALSE(gated);
  EXPECT_EQ(refusal_text(gated.error()),
            "raw API method 'DELETE' requires --force because it may mutate remote state");
  args.force = true;
  auto passthrough = raw_api_plan(args, RawRequestSource::CommandLine, "jov-zib");
  ASSERT_TRUE(passthrough);
  EXPECT_EQ((*passthrough)["mode"], "unregistered_raw_passthrough_plan");
  const json& request = (*passthrough)["request"];
  // The plan echoes the fields as they were written, with delete in lower case, Data-Plane with
  // its capitals and an empty path, although the refusal above reports the method as DELETE.
  EXPECT_EQ(request["method"], "delete");
  EXPECT_EQ(request["endpoint_rule"], "Data-Plane");
  EXPECT_EQ(request["path"], "");
  // Redaction applies to the request shown in the plan: the cookie is hidden, while the ordinary
  // x-meta header stays readable.
  EXPECT_EQ(request["headers"]["Cookie"], "***REDACTED***");
  EXPECT_EQ(request["headers"]["x-meta"], "m");
}

}  // namespace
}  // namespace zib::jovzib::handler
