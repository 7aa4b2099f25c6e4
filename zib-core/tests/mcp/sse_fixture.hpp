#pragma once

// The test server serving over SSE as a child process, and an MCP session
// opened on it: shared by the SSE transport tests.

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.hpp"
#include "http_probe.hpp"

namespace zib::mcp::testing {

using namespace std::chrono_literals;

inline const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26",)"
    R"("capabilities":{},"clientInfo":{"name":"test","version":"1"}}})";

inline std::string call(const std::string& id, const std::string& tool, const std::string& arguments = "{}") {
  return R"({"jsonrpc":"2.0","id":")" + id + R"(","method":"tools/call","params":{"name":")" + tool +
         R"(","arguments":)" + arguments + "}}";
}

class SseServer {
 public:
  explicit SseServer(std::vector<std::string> extra = {"--port", "0"})
      : child_(arguments(std::move(extra))) {
    static const std::regex pattern(
        "^MCP SSE listening on http://127\\.0\\.0\\.1:([0-9]+)/sse\nAuthorization: Bearer "
        "([A-Za-z0-9_-]+)\n$");
    banner_ = child_.read_stderr_lines(2, 10s);
    std::smatch match;
    if (std::regex_match(banner_, match, pattern)) {
      port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
      token_ = match[2];
    }
  }

  ChildProcess& child() { return child_; }
  const std::string& banner() const { return banner_; }
  std::uint16_t port() const { return port_; }
  const std::string& token() const { return token_; }
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_); }
  std::string auth() const { return "Authorization: Bearer " + token_; }
  std::vector<std::string> good_headers() const { return {host(), auth()}; }

  std::optional<HttpAnswer> post(const std::string& target, const std::string& body) const {
    return send_raw_http(port_, http_request("POST", target, good_headers(), body));
  }

 private:
  static std::vector<std::string> arguments(std::vector<std::string> extra) {
    std::vector<std::string> args = {MCP_TEST_SERVER_PATH, "sse"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  ChildProcess child_;
  std::string banner_;
  std::uint16_t port_ = 0;
  std::string token_;
};

// An open event stream with its message endpoint.
struct Session {
  explicit Session(const SseServer& server) : stream(server.port(), server.good_headers()) {
    const auto first = stream.next();
    if (first && first->event == "endpoint") endpoint = first->data;
  }

  nlohmann::json next_message(std::chrono::milliseconds timeout = 5s) {
    const auto event = stream.next(timeout);
    if (!event) return nullptr;
    EXPECT_EQ(event->event, "message");
    return nlohmann::json::parse(event->data);
  }

  EventStreamReader stream;
  std::string endpoint;
};

inline void initialize(const SseServer& server, Session& session) {
  const auto posted = server.post(session.endpoint, kInitialize);
  EXPECT_TRUE(posted && posted->status == 202);
  EXPECT_EQ(session.next_message()["id"], 0);
}

}  // namespace zib::mcp::testing
