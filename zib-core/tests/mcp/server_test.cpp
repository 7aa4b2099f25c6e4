/*
 * Drives the MCP server handler directly, without a transport. A handler is built from a name, a
 * version, a list of tools and an executor; requests go in either through handle_mcp_request with
 * a method name or through the function for one method. FakeExecutor records the calls that get
 * through and returns a prepared answer, so the tests see both what reaches a tool and how its
 * answer is wrapped. Two kinds of failure are kept apart: a request that is wrong gives a protocol
 * error, while a tool that fails gives a normal result marked as an error.
 */
#include "mcp/server.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "fake_executor.hpp"

namespace zib::mcp {
namespace {

using testing::FakeExecutor;

// Sets no input schema, which the listing then shows as a plain object type.
OfferedMcpTool named(const std::string& name, bool read_only = false, bool destructive = false) {
  OfferedMcpTool spec;
  spec.tool.name = name;
  spec.tool.description = name + " tool";
  spec.read_only = read_only;
  spec.destructive = destructive;
  return spec;
}

// The name copy_thing appears twice on purpose, to show that the listing keeps repeated names. The
// listing test depends on this order.
McpServerHandler make_handler(std::shared_ptr<FakeExecutor> executor) {
  return new_mcp_server_handler("kelmor-uni-cli", "1.0.2",
                                {named("list_things", true), named("copy_thing"),
                                 named("delete_thing", false, true), named("copy_thing")},
                                std::move(executor));
}

TEST(McpServerInfoTest, AnnouncesToolsOnly) {
  const auto info = mcp_server_info(make_handler(std::make_shared<FakeExecutor>()));
  EXPECT_EQ(info["protocolVersion"], "2025-03-26");
  EXPECT_EQ(info["capabilities"], nlohmann::json({{"tools", nlohmann::json::object()}}));
  EXPECT_EQ(info["serverInfo"], nlohmann::json({{"name", "kelmor-uni-cli"}, {"version", "1.0.2"}}));
  const std::string instructions = info["instructions"];
  // The length, the start and the end pin the text without repeating it, so rewording the
  // instructions means updating these checks.
  EXPECT_EQ(instructions.size(), 197u);
  EXPECT_TRUE(instructions.starts_with("ZIB unified CLI exposed as MCP tools."));
  EXPECT_TRUE(instructions.ends_with("for self-documentation."));
}

TEST(ListMcpToolsTest, ListsEveryToolInOrderWithItsHints) {
  const auto handler = make_handler(std::make_shared<FakeExecutor>());
  const auto listed = list_mcp_tools(handler);
  // The whole list comes as one page, so there is no cursor to continue from.
  EXPECT_FALSE(listed.contains("nextCursor"));
  ASSERT_EQ(listed["tools"].size(), 4u);
  const char* names[] = {"list_things", "copy_thing", "delete_thing", "copy_thing"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(listed["tools"][i]["name"], names[i]);
  const auto hints = [&](std::size_t i) { return listed["tools"][i]["annotations"]; };
  EXPECT_EQ(hints(0), nlohmann::json({{"readOnlyHint", true}, {"destructiveHint", false}}));
  EXPECT_EQ(hints(1), nlohmann::json({{"readOnlyHint", false}, {"destructiveHint", false}}));
  EXPECT_EQ(hints(2), nlohmann::json({{"readOnlyHint", false}, {"destructiveHint", true}}));
  EXPECT_EQ(listed["tools"][0]["inputSchema"], nlohmann::json({{"type", "object"}}));
  // A copy shares the list and answers the same, with or without a cursor.
  const McpServerHandler copy = handler;
  // Equal pointers show that copying a handler does not copy its tool list.
  EXPECT_EQ(copy.tools.get(), handler.tools.get());
  EXPECT_EQ(handle_mcp_request(copy, "tools/list", {{"cursor", "abc"}}).value(), listed);
}

TEST(CallMcpToolTest, UnknownOrDifferentlyCasedNameIsInvalidParams) {
  auto executor = std::make_shared<FakeExecutor>();
  const auto handler = make_handler(executor);
  // Names match by exact case, and the message quotes the name as it was sent, so the empty one
  // gives "unknown tool ''".
  for (const std::string name : {"Copy_Thing", "nope", ""}) {
    const auto answer = call_mcp_tool(handler, name, std::nullopt);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, kInvalidParams);
    EXPECT_EQ(answer.error().message, "unknown tool '" + name + "'");
    EXPECT_FALSE(answer.error().data);
  }
  // The name is checked before the executor is asked, so nothing was recorded.
  EXPECT_TRUE(executor->calls().empty());
}

TEST(CallMcpToolTest, PassesNameAndArgumentsAndAnEmptyObjectWhenAbsent) {
  auto executor = std::make_shared<FakeExecutor>();
  const auto handler = make_handler(executor);
  ASSERT_TRUE(call_mcp_tool(handler, "copy_thing", nlohmann::json{{"a", 1}}));
  ASSERT_TRUE(call_mcp_tool(handler, "delete_thing", std::nullopt));
  // Arguments sent as an explicit null count as absent, so the tool gets an empty object, as with
  // std::nullopt above.
  ASSERT_TRUE(handle_mcp_request(handler, "tools/call", {{"name", "list_things"}, {"arguments", nullptr}}));
  const auto calls = executor->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "copy_thing");
  EXPECT_EQ(calls[0].arguments, nlohmann::json({{"a", 1}}));
  EXPECT_EQ(calls[1].arguments, nlohmann::json::object());
  EXPECT_EQ(calls[2].arguments, nlohmann::json::object());
}

// One answer from the executor and how it should look to the client: the text is its value as
// JSON, and structured tells whether the value is also expected as structuredContent.
struct OutcomeCase {
  std::string label;
  McpToolOutcome outcome;
  std::string text;
  bool structured;
};

TEST(CallMcpToolTest, OutcomeBecomesCompactTextAndStructuredContent) {
  // The JSON library sorts object keys, so a value built with "b" first is written with "a" first.
  // An object is also passed on as structured content, even when marked as an error; an array
  // appears only as text.
  const std::vector<OutcomeCase> cases = {
      {"one member", McpToolOutcome{nlohmann::json{{"key", "value"}}, false}, R"({"key":"value"})", true},
      {"marked as error", McpToolOutcome{nlohmann::json{{"b", {1, 2}}, {"a", nullptr}}, true},
       R"({"a":null,"b":[1,2]})", true},
      {"not an object", McpToolOutcome{nlohmann::json::array({1}), false}, "[1]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto handler = make_handler(std::make_shared<FakeExecutor>(c.outcome));
    const auto result = call_mcp_tool(handler, "copy_thing", std::nullopt).value();
    EXPECT_EQ(result["content"], nlohmann::json::array({{{"type", "text"}, {"text", c.text}}}));
    EXPECT_EQ(result["isError"], c.outcome.is_error);
    EXPECT_EQ(result.contains("structuredContent"), c.structured);
    if (c.structured) {
      EXPECT_EQ(result["structuredContent"], c.outcome.value);
    }
  }
}

TEST(CallMcpToolTest, ExecutorFailureIsAToolResultMarkedAsError) {
  // The executor returns an error instead of an outcome. Its message becomes the text of the
  // result, and since the whole result is compared, structuredContent must be absent.
  const auto handler = make_handler(std::make_shared<FakeExecutor>(
      platform::Unexpected(std::string("Validation error: copy_thing arguments must be a JSON object"))));
  const auto result = call_mcp_tool(handler, "copy_thing", std::nullopt);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, nlohmann::json::parse(R"({"isError": true, "content": [{"type": "text",
    "text": "Validation error: copy_thing arguments must be a JSON object"}]})"));
}

// Fails by exception, where FakeExecutor can only return an error.
class ThrowingExecutor : public McpToolExecutor {
 public:
  McpToolCallResult call(std::string, nlohmann::json) override { throw std::runtime_error("boom"); }
};

TEST(CallMcpToolTest, ExecutorThatThrowsStillGivesAnErrorResult) {
  const auto handler = new_mcp_server_handler("n", "v", {named("x")}, std::make_shared<ThrowingExecutor>());
  // An exception must not leave call_mcp_tool; it ends as a result whose text is a fixed prefix
  // and the exception's own message.
  const auto result = call_mcp_tool(handler, "x", std::nullopt).value();
  EXPECT_EQ(result["isError"], true);
  EXPECT_EQ(result["content"][0]["text"], "tool call failed: boom");
}

TEST(HandleMcpRequestTest, AnswersEveryMethodOfTheTable) {
  const auto handler = make_handler(std::make_shared<FakeExecutor>());
  // Methods for features the server does not announce still get an empty list, so a client that
  // asks anyway sees no error. All of these accept null params.
  const struct {
    const char* method;
    nlohmann::json result;
  } answered[] = {
      {"ping", nlohmann::json::object()},
      {"completion/complete", {{"completion", {{"values", nlohmann::json::array()}}}}},
      {"prompts/list", {{"prompts", nlohmann::json::array()}}},
      {"resources/list", {{"resources", nlohmann::json::array()}}},
      {"resources/templates/list", {{"resourceTemplates", nlohmann::json::array()}}},
  };
  for (const auto& c : answered) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(handle_mcp_request(handler, c.method, nullptr).value(), c.result);
  }
  EXPECT_EQ(handle_mcp_request(handler, "initialize", nullptr).value(), mcp_server_info(handler));
  // Listing prompts or resources works, but reading one does not. The error message is just the
  // method name, and the params play no part in it.
  for (const std::string method : {"prompts/get", "resources/read", "resources/subscribe",
                                   "resources/unsubscribe", "logging/setLevel", "tools/other"}) {
    SCOPED_TRACE(method);
    const auto answer = handle_mcp_request(handler, method, {{"level", "debug"}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, kMethodNotFound);
    EXPECT_EQ(answer.error().message, method);
  }
}

TEST(HandleMcpRequestTest, UnreadableParamsAreInvalidParams) {
  auto executor = std::make_shared<FakeExecutor>();
  const auto handler = make_handler(executor);
  // Params must be an object or null, even for ping, which needs none. A tool call needs more:
  // null fails because there is no name, the name must be a string, and arguments must be an
  // object, so text and arrays are refused.
  const struct {
    const char* method;
    nlohmann::json params;
  } cases[] = {
      {"tools/list", nlohmann::json::array()},
      {"ping", 5},
      {"tools/call", nullptr},
      {"tools/call", {{"arguments", nlohmann::json::object()}}},
      {"tools/call", {{"name", 7}}},
      {"tools/call", {{"name", "copy_thing"}, {"arguments", "text"}}},
      {"tools/call", {{"name", "copy_thing"}, {"arguments", nlohmann::json::array()}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.dump());
    const auto answer = handle_mcp_request(handler, c.method, c.params);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, kInvalidParams);
  }
  // Every bad request was turned away before it could run a tool.
  EXPECT_TRUE(executor->calls().empty());
}

}  // namespace
}  // namespace zib::mcp
