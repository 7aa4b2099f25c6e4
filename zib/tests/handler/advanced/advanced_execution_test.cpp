// Advanced operations sent through the object-storage client to the
// loopback fake service, which checks every signature.

#include "zib/src/handler/advanced/advanced_execution.hpp"

#include <gtest/gtest.h>

#include <map>

#include "testkit/fake_object_service/fake_object_service.hpp"
#include "zib/src/cli/low_level/advanced_tables.hpp"
#include "zib/tests/handler/advanced/advanced_args.hpp"

namespace zib::jovzib::advanced {
namespace {

using test_support::generic_args;
using testkit::FakeObjectService;
using testkit::ObjectReply;
using testkit::ObjectRequest;
using Map = std::map<std::string, std::string>;

// The same pair is registered with the fake and used for signing, so a signature that fails to
// verify points to the request and not to the credentials.
constexpr const char* kAccessKey = "AKADV";
constexpr const char* kSecret = "secret-adv";

// Holds the fake service and the settings of a client that signs for it. The settings stay open to
// change, so a test can copy them, alter one endpoint and build its own client.
struct Harness {
  Harness() {
    fake.add_access_key(kAccessKey, kSecret);
    settings.auth = infra::RequestSigner{infra::SigningScheme::V4, kAccessKey, kSecret, fake.region(), "zib",
                                         std::nullopt};
    settings.endpoints.endpoint = fake.endpoint();
    // Both planes lead to the same fake, so a test tells them apart by the path that arrives, not
    // by the host.
    settings.endpoints.control_endpoint = fake.endpoint();
    settings.region = fake.region();
    // With no retries an error answer reaches the test at once, and the last request recorded is
    // the one the test sent.
    settings.max_retry_count = 0;
    settings.http.connect_timeout = std::chrono::seconds(5);
    settings.http.read_timeout = std::chrono::seconds(30);
    settings.request_ids = agent::new_request_tracker();
    settings.sleep = [](std::chrono::milliseconds) { return false; };
  }

  // Builds a new client from the current settings on each call, so no client state carries over
  // between two calls.
  infra::ZibClient client() const { return infra::ZibClient(settings); }

  FakeObjectService fake;
  infra::ZibClientSettings settings;
};

// The group name must be a known one, as the lookup result is dereferenced without a check.
AdvancedOperation build_for_execution(std::string_view group, std::string_view action, const Map& values) {
  auto op = advanced_operation(*find_advanced_group(group), action, generic_args(values), std::nullopt);
  EXPECT_TRUE(op);
  return *op;
}

ObjectReply json_reply(std::string body) {
  ObjectReply reply;
  reply.status = 200;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = std::move(body);
  return reply;
}

// A parameter that occurs twice keeps its last value. Comparing whole maps ignores the order sent
// but still catches an extra parameter.
Map query_of(const ObjectRequest& request) {
  Map out;
  for (const auto& [key, value] : request.query) out[key] = value;
  return out;
}

// Gives the first match, and an empty text both for a missing header and for an empty one, so a
// check against "" cannot tell the two apart.
std::string header_of(const ObjectRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.received.headers) {
    if (platform::header_name_equals(key, name)) return value;
  }
  return {};
}

TEST(AdvancedExecution, DataPlaneBucketRequestIsSigned) {
  Harness h;
  h.fake.on("GET", "/photos", [](const ObjectRequest&) { return json_reply(R"({"ok":true})"); });
  auto response = execute_advanced_request(
      h.client(), build_for_execution("data-process", "get-image-style", {{"bucket", "photos"}, {"style_name", "thumb"}}));
  ASSERT_TRUE(response) << agent::fmt_cli_error(response.error());
  EXPECT_EQ(response->body, R"({"ok":true})");
  const ObjectRequest seen = h.fake.requests().back();
  EXPECT_TRUE(seen.signature) << seen.signature_error;
  EXPECT_EQ(seen.bucket, "photos");
  // imageStyle selects the operation and has no value, but it must still be sent; style_name
  // travels under the name styleName.
  EXPECT_EQ(query_of(seen), (Map{{"imageStyle", ""}, {"styleName", "thumb"}}));
}

TEST(AdvancedExecution, DataPlaneTemplateGoesBelowTheBucketEndpoint) {
  Harness h;
  h.fake.on("DELETE", "/b1x/tags/.*", [](const ObjectRequest&) { return json_reply("{}"); });
  auto response = execute_advanced_request(
      h.client(), build_for_execution("control", "delete-resource-tag",
                        {{"bucket", "b1x"}, {"resource_trn", "trn:zib:x"}, {"tag_keys", "k"}}));
  ASSERT_TRUE(response) << agent::fmt_cli_error(response.error());
  const ObjectRequest seen = h.fake.requests().back();
  EXPECT_TRUE(seen.signature) << seen.signature_error;
  // The bucket is the first path segment and the action's own path follows it, so
  // /b1x/tags/trn:zib:x arrives as bucket b1x with the rest as key. The colons of the resource
  // name come through unchanged.
  EXPECT_EQ(seen.key, "tags/trn:zib:x");
  EXPECT_EQ(query_of(seen), (Map{{"tagKeys", "k"}}));
}

TEST(AdvancedExecution, ControlPlaneWithAnEncodedPathValueAndABody) {
  Harness h;
  h.fake.on("PUT", "/mrap/.*", [](const ObjectRequest&) { return json_reply("{}"); });
  auto response = execute_advanced_request(
      h.client(), build_for_execution("mrap", "set-policy", {{"name", "a?b c"}, {"config", R"({"p":1})"}}));
  // The name holds a question mark and a space. Sent unencoded, the question mark would end the
  // path and turn "b c/policy" into a query; the decoded key and the empty query below show that
  // it stayed in the path.
  ASSERT_TRUE(response) << agent::fmt_cli_error(response.error());
  const ObjectRequest seen = h.fake.requests().back();
  EXPECT_TRUE(seen.signature) << seen.signature_error;
  // The fake takes the first path segment as the bucket, so "mrap" is here just the start of a
  // control-plane path.
  EXPECT_EQ(seen.bucket, "mrap");
  EXPECT_EQ(seen.key, "a?b c/policy");
  EXPECT_TRUE(seen.query.empty());
  EXPECT_EQ(seen.received.body, R"({"p":1})");
  // The harness sets no account id, so the header must not carry one.
  EXPECT_EQ(header_of(seen, "x-zib-account-id"), "");
}

TEST(AdvancedExecution, ServiceErrorsComeBackAsErrors) {
  Harness h;
  h.fake.on("GET", "/accelerator/evictJob", [](const ObjectRequest&) {
    ObjectReply reply;
    reply.status = 404;
    reply.body = testkit::service_error_body("NoSuchJob", "no such job");
    return reply;
  });
  auto response = execute_advanced_request(h.client(), build_for_execution("accelerator", "get-evict-job", {{"id", "J1"}}));
  ASSERT_FALSE(response);
  // Only the exit code is compared: a 404 from the service must end the command with the same code
  // as a locally made not-found error.
  EXPECT_EQ(agent::cli_error_exit_code(response.error()), agent::cli_error_exit_code(agent::CliError::not_found("x")));
}

TEST(AdvancedExecution, AccountIdHeaderReplacesAHeaderOfTheSameName) {
  Harness h;
  infra::ZibClientSettings with_account = h.settings;
  with_account.endpoints.account_id = "2100";
  const AdvancedOperation op = build_for_execution("dataset", "list", {{"header", "x-zib-account-id=999"}});
  // The request is only built, not sent, so its headers and address can be examined directly.
  auto request = advanced_outgoing_request(infra::ZibClient(with_account), op);
  ASSERT_TRUE(request);
  // The configured 2100 must replace the 999 given by option; were it merely added, get_all would
  // return two values. Without a configured account id, as in the second request, the 999 stays.
  EXPECT_EQ(request->headers.get_all("x-zib-account-id"), (std::vector<std::string>{"2100"}));
  auto plain = advanced_outgoing_request(h.client(), op);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->headers.get("x-zib-account-id"), "999");
  EXPECT_EQ(plain->url, h.fake.endpoint() + "/datasets");
  EXPECT_EQ(plain->canonical_path, "/datasets");
}

TEST(AdvancedExecution, MissingControlEndpointIsAConfigError) {
  Harness h;
  infra::ZibClientSettings settings = h.settings;
  // The data endpoint is still set, so the failure also shows that a control-plane action does not
  // fall back to it. The message has to name the missing setting.
  settings.endpoints.control_endpoint.reset();
  auto request = advanced_outgoing_request(infra::ZibClient(settings), build_for_execution("dataset", "list", {}));
  ASSERT_FALSE(request);
  EXPECT_NE(agent::fmt_cli_error(request.error()).find("control_endpoint"), std::string::npos);
}

}  // namespace
}  // namespace zib::jovzib::advanced
