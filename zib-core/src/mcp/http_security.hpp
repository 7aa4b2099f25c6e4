#pragma once

// The check every HTTP request to the local SSE listener must pass: a Host
// (and, when sent, an Origin) that names the loopback listener itself, and
// the run's bearer token in the Authorization header. This keeps web pages
// in a browser (DNS rebinding, cross-site posts) and other local users
// without the token away from the tools.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/expected.hpp"

namespace zib::mcp {

struct McpHttpHeader {
  std::string name;
  std::string value;
};

// A request's headers in the order they came; names in any letter case.
using McpHttpHeaders = std::vector<McpHttpHeader>;

// What the check knows of one run: the port it listens on and the SHA-256
// digest of the token. The token itself is not kept.
class HttpSecurityState {
 public:
  HttpSecurityState(std::string_view token, std::uint16_t port);

  std::uint16_t port() const { return port_; }
  // 32 raw bytes.
  const std::string& token_sha256() const { return token_sha256_; }

 private:
  std::string token_sha256_;
  std::uint16_t port_;
};

enum class McpHttpRejection {
  MissingHost,       // 400 "missing Host header"
  MalformedHost,     // 400 "malformed Host header"
  HostNotAllowed,    // 403 "Host is not allowed"
  OriginNotAllowed,  // 403 "Origin is not allowed"
  BearerRequired,    // 401 "Bearer credential required"
};

// Host first, then Origin, then the bearer token; the first failing step
// decides. A header sent more than once fails its step.
platform::Expected<void, McpHttpRejection> authorize_mcp_http_request(
    const HttpSecurityState& state, const McpHttpHeaders& headers);

struct McpHttpAnswer {
  int status = 0;
  std::string content_type;
  std::string body;
  McpHttpHeaders headers;  // besides Content-Type
};

McpHttpAnswer mcp_http_rejection_response(McpHttpRejection rejection);

}  // namespace zib::mcp
