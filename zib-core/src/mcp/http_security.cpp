/*
 * Decides from the headers alone whether a request may go on, and turns a refusal into a
 * plain-text HTTP answer. authorize_mcp_http_request() runs the Host, Origin and bearer checks in
 * turn and passes on the first rejection, which mcp_http_rejection_response() maps to a status and
 * body. The checks share header_values(), which collects repeated headers so that duplicates can
 * be refused instead of one being picked. The state is only read after construction.
 */
#include "mcp/http_security.hpp"

#include <optional>
#include <vector>

#include "mcp/authority.hpp"
#include "platform/crypto/constant_time.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::mcp {
namespace {

using Verdict = platform::Expected<void, McpHttpRejection>;

using platform::ascii_iequals;

// Tab and the visible ASCII characters from space to tilde.
bool is_plain_header_text(std::string_view value) {
  for (const char c : value) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative, so below
    // the space, or above the tilde. An empty value passes.
    if (c != '\t' && (c < ' ' || c > '~')) return false;
  }
  return true;
}

std::vector<std::string_view> header_values(const McpHttpHeaders& headers, std::string_view name) {
  // The views point into `headers`, which must outlive them.
  std::vector<std::string_view> values;
  for (const auto& header : headers) {
    if (ascii_iequals(header.name, name)) values.push_back(header.value);
  }
  return values;
}

bool is_loopback_name(std::string_view host) {
  return host == "127.0.0.1" || ascii_iequals(host, "localhost");
}

bool names_listener(const Authority& authority, std::uint16_t port) {
  return is_loopback_name(authority.host) && authority.port == port;
}

Verdict check_host(const HttpSecurityState& state, const McpHttpHeaders& headers) {
  const auto values = header_values(headers, "Host");
  if (values.empty()) return platform::Unexpected(McpHttpRejection::MissingHost);
  if (values.size() > 1 || !is_plain_header_text(values.front())) {
    return platform::Unexpected(McpHttpRejection::MalformedHost);
  }
  const auto authority = parse_authority(values.front());
  // The port is required even where a client might leave it out. With the listener on 8080, a bare
  // "localhost" is malformed, while "localhost:9090" names another port and is not allowed.
  if (!authority || !authority->port) return platform::Unexpected(McpHttpRejection::MalformedHost);
  if (!names_listener(*authority, state.port())) {
    return platform::Unexpected(McpHttpRejection::HostNotAllowed);
  }
  return {};
}

// Only exactly "http://" and an authority naming the listener, with its port.
bool is_allowed_origin(std::string_view origin, std::uint16_t port) {
  constexpr std::string_view kPrefix = "http://";
  if (!is_plain_header_text(origin) || !origin.starts_with(kPrefix)) return false;
  const auto authority = parse_authority(origin.substr(kPrefix.size()));
  return authority && authority->port && names_listener(*authority, port);
}

Verdict check_origin(const HttpSecurityState& state, const McpHttpHeaders& headers) {
  const auto values = header_values(headers, "Origin");
  // Clients other than browsers commonly send no Origin, so its absence passes and the bearer
  // check still decides.
  if (values.empty()) return {};
  if (values.size() > 1 || !is_allowed_origin(values.front(), state.port())) {
    return platform::Unexpected(McpHttpRejection::OriginNotAllowed);
  }
  return {};
}

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && is_ascii_space(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !is_ascii_space(text[end])) ++end;
    // Runs of spaces give no empty words, so "Bearer  abc" is two words; at trailing spaces `end`
    // equals `start` and nothing is added.
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

Verdict check_bearer(const HttpSecurityState& state, const McpHttpHeaders& headers) {
  const auto values = header_values(headers, "Authorization");
  // A missing, repeated or malformed header gets the same rejection as a wrong token, so the
  // answer does not tell which it was.
  if (values.size() != 1 || !is_plain_header_text(values.front())) {
    return platform::Unexpected(McpHttpRejection::BearerRequired);
  }
  const auto words = split_words(values.front());
  // Only the scheme ignores letter case. A token containing a space would make three words and be
  // refused.
  if (words.size() != 2 || !ascii_iequals(words[0], "bearer")) {
    return platform::Unexpected(McpHttpRejection::BearerRequired);
  }
  // Both digests are 32 bytes, so the comparison takes the same time
  // wherever they differ.
  if (!platform::constant_time_equal(platform::sha256_bytes(words[1]), state.token_sha256())) {
    return platform::Unexpected(McpHttpRejection::BearerRequired);
  }
  return {};
}

McpHttpAnswer plain_answer(int status, std::string body) {
  return McpHttpAnswer{status, "text/plain; charset=utf-8", std::move(body), {}};
}

}  // namespace

// The token is hashed here and not stored, so the view need only stay valid during construction.
HttpSecurityState::HttpSecurityState(std::string_view token, std::uint16_t port)
    : token_sha256_(platform::sha256_bytes(token)), port_(port) {}

platform::Expected<void, McpHttpRejection> authorize_mcp_http_request(
    const HttpSecurityState& state, const McpHttpHeaders& headers) {
  if (auto host = check_host(state, headers); !host) return host;
  if (auto origin = check_origin(state, headers); !origin) return origin;
  return check_bearer(state, headers);
}

McpHttpAnswer mcp_http_rejection_response(McpHttpRejection rejection) {
  switch (rejection) {
    case McpHttpRejection::MissingHost: return plain_answer(400, "missing Host header");
    case McpHttpRejection::MalformedHost: return plain_answer(400, "malformed Host header");
    case McpHttpRejection::HostNotAllowed: return plain_answer(403, "Host is not allowed");
    case McpHttpRejection::OriginNotAllowed: return plain_answer(403, "Origin is not allowed");
    case McpHttpRejection::BearerRequired: {
      auto answer = plain_answer(401, "Bearer credential required");
      // HTTP requires a 401 answer to name the expected scheme in this header.
      answer.headers.push_back({"WWW-Authenticate", "Bearer"});
      return answer;
    }
  }
  // Each enumerator returns above, so only a value outside the enumeration gets here; a new
  // enumerator needs its own case, or it would be answered as a malformed Host.
  return plain_answer(400, "malformed Host header");
}

}  // namespace zib::mcp
