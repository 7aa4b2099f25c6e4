/*
 * Checks the serve command at two levels without starting a server. The plan tests call
 * plan_zib_cli_serve directly and compare its JSON fields, while the others go through
 * run_zib_cli_serve and read the envelope from a string stream. Both take their input from
 * serve_args, where the mcp flag chooses between the modes "mcp" and "registry".
 */
#include "zibcli/src/handler/meta/zib_cli_serve.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

jovzib::cli::ServeArgs serve_args(bool mcp, std::string transport, std::uint16_t port = 8080) {
  jovzib::cli::ServeArgs serve;
  serve.mcp = mcp;
  serve.transport = std::move(transport);
  serve.port = port;
  return serve;
}

TEST(ZibCliServe, PlansOfTheTwoTransports) {
  const json stdio = *plan_zib_cli_serve(serve_args(false, "stdio"));
  EXPECT_EQ(stdio["mode"], "registry");
  EXPECT_EQ(stdio["transport"], "stdio");
  for (const char* key : {"port", "bind", "origin_policy", "token_output"}) {
    // The TCP fields are present but null for stdio.
    EXPECT_TRUE(stdio[key].is_null()) << key;
  }
  EXPECT_EQ(stdio["endpoints"], json::array());
  EXPECT_EQ(stdio["allowed_hosts"], json::array());
  EXPECT_EQ(stdio["tcp_listener"], false);
  EXPECT_EQ(stdio["authentication"], "process_stdio");
  EXPECT_EQ(stdio["capabilities"], 19);
  EXPECT_EQ(stdio["skill_domains"], json::array({"zib-admin", "zib-shared", "zib-transfer"}));
  EXPECT_EQ(stdio["status"], "planned_not_started");
  EXPECT_TRUE(stdio["protocol"].get<std::string>().starts_with("MCP standard protocol via "));

  const json sse = *plan_zib_cli_serve(serve_args(true, "sse", 9090));
  EXPECT_EQ(sse["mode"], "mcp");
  EXPECT_EQ(sse["bind"], "127.0.0.1:9090");
  EXPECT_EQ(sse["port"], 9090);
  // Both host spellings carry the chosen port, so 9090 gives two entries.
  EXPECT_EQ(sse["allowed_hosts"], json::array({"127.0.0.1:9090", "localhost:9090"}));
  EXPECT_EQ(sse["endpoints"], json::array({"/sse", "/message"}));
  EXPECT_EQ(sse["authorization_header_required"], true);
  EXPECT_EQ(sse["token_output"], "stderr_once_after_bind");
  // Equal key counts mean that a field which does not apply is set to null, not left out.
  EXPECT_EQ(sse.size(), stdio.size());
}

TEST(ZibCliServe, PlanningStartsNothingAndAnOtherTransportIsRefused) {
  struct Case {
    bool mcp;
    bool dry_run;
    bool describe;
    std::string transport;
  };
  // The first case sets neither dry_run nor describe and still only prints a plan, because mcp is
  // false. The other two ask for mcp, so each needs one of the flags to keep the call from
  // serving.
  for (const Case& c : {Case{false, false, false, "sse"}, Case{true, true, false, "sse"},
                        Case{true, false, true, "stdio"}}) {
    std::ostringstream out;
    agent::GlobalArgs args;
    args.output = agent::OutputFormat::Json;
    args.dry_run = c.dry_run;
    args.describe = c.describe;
    auto outcome = run_zib_cli_serve(args, serve_args(c.mcp, c.transport, 9090), {out, {}});
    ASSERT_TRUE(outcome.has_value());
    const json printed = json::parse(out.str());
    EXPECT_EQ(printed["command"], "zib serve");
    EXPECT_EQ(printed["data"]["mode"], c.mcp ? "mcp" : "registry");
    EXPECT_EQ(printed["data"]["transport"], c.transport);
  }
  // The transport is checked in both modes, and the error comes back before anything is printed.
  for (bool mcp : {false, true}) {
    std::ostringstream out;
    auto outcome = run_zib_cli_serve(agent::GlobalArgs{}, serve_args(mcp, "http"), {out, {}});
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(agent::fmt_cli_error(outcome.error()),
              "Validation error: unsupported serve transport 'http': expected stdio or sse");
    EXPECT_TRUE(out.str().empty());
  }
}

}  // namespace
}  // namespace zib::zibcli::handler
