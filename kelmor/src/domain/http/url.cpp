/*
 * Parses, joins, compares and prints absolute URLs without decoding percent escapes. parse_url
 * peels the text from the left: scheme, then authority, then fragment and query, and what remains
 * is the path. Both parse_url and join_url pass the path through remove_dot_segments, so the paths
 * they produce begin with "/" and hold no dot segments. Parsing drops a port equal to the scheme's
 * default, and same_origin fills it in again before comparing.
 */
#include "kelmor/src/domain/http/url.hpp"

#include <cctype>
#include <charconv>
#include <vector>

#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::domain {
namespace {

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

// Resolves dot segments with a stack, treating "%2e" in either letter case as a dot. "/a/b/../c"
// pushes a and b, pops b and pushes c, giving "/a/c"; ".." with nothing on the stack is ignored.
// Other segments keep their spelling, since the lower-cased copy serves only for comparison.
std::string remove_dot_segments(std::string_view path) {
  std::vector<std::string> out;
  std::size_t pos = 1;  // path starts with '/'
  bool trailing_slash = false;
  // The bound includes path.size() so that "/a/" yields a last, empty segment, which is written
  // back as the trailing slash.
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos);
    std::string_view segment = path.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
    bool last = next == std::string_view::npos;
    std::string seg_lower = platform::ascii_lower(segment);
    if (segment == "." || seg_lower == "%2e") {
      // A dot segment in last place names a directory, so the result must end in "/": "/a/b/.."
      // becomes "/a/".
      trailing_slash = last;
    } else if (segment == ".." || seg_lower == ".%2e" || seg_lower == "%2e." || seg_lower == "%2e%2e") {
      if (!out.empty()) out.pop_back();
      trailing_slash = last;
    } else {
      out.emplace_back(segment);
      trailing_slash = false;
    }
    if (last) break;
    pos = next + 1;
  }
  std::string result;
  for (const std::string& segment : out) result += "/" + segment;
  if (trailing_slash || result.empty()) result += "/";
  return result;
}

// Because escapes are not decoded, a host with "%" is refused outright. Bytes from 0x80 up pass
// unchanged.
bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    if (c <= 0x20 || c == '#' || c == '/' || c == '?' || c == '@' || c == '\\' || c == '%' || c == '<' ||
        c == '>' || c == '^' || c == '|' || c == 0x7F) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::string Url::authority() const {
  return port ? host + ":" + std::to_string(*port) : host;
}

// Userinfo is written when either part is set, so a password without a username survives as
// ":pw@host". A query or fragment that is present but empty still prints its "?" or "#".
std::string Url::to_string() const {
  std::string out = scheme + "://";
  if (!username.empty() || !password.empty()) {
    out += username;
    if (!password.empty()) out += ":" + password;
    out += "@";
  }
  out += authority();
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

platform::Expected<Url, std::string> parse_url(std::string_view input) {
  std::string_view text = input;
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    return platform::Unexpected(std::string("relative URL without a base"));
  }
  for (std::size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return platform::Unexpected(std::string("relative URL without a base"));
    }
  }
  Url url;
  url.scheme = platform::ascii_lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (rest.substr(0, 2) != "//") {
    if (is_special(url.scheme)) {
      // Special schemes tolerate missing slashes; treat what follows as the authority.
      while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    } else {
      return platform::Unexpected(std::string("URL has no host"));
    }
  } else {
    rest.remove_prefix(2);
  }
  std::size_t auth_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, auth_end);
  rest = auth_end == std::string_view::npos ? std::string_view() : rest.substr(auth_end);
  // The last "@" ends the userinfo, so "u@x@host" has username "u@x" and host "host". Without a
  // ":" the whole userinfo is the username.
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    std::size_t sep = userinfo.find(':');
    url.username = std::string(userinfo.substr(0, sep));
    if (sep != std::string_view::npos) url.password = std::string(userinfo.substr(sep + 1));
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  std::string_view port_text;
  // An IPv6 literal contains colons, so its port is looked for only after "]". "[::1]:8080" splits
  // into "[::1]", brackets kept, and "8080".
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return platform::Unexpected(std::string("invalid IPv6 address"));
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return platform::Unexpected(std::string("invalid port number"));
      port_text = after.substr(1);
    }
  } else {
    std::size_t port_colon = authority.rfind(':');
    if (port_colon != std::string_view::npos) {
      host = authority.substr(0, port_colon);
      port_text = authority.substr(port_colon + 1);
    }
  }
  if (!valid_host(host)) return platform::Unexpected(std::string("empty host"));
  url.host = platform::ascii_lower(host);
  // An empty port, as in "host:", counts as not given.
  if (!port_text.empty()) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
    // The end check refuses trailing text such as "80x", and the range check must come before the
    // value is narrowed to 16 bits.
    if (ec != std::errc() || ptr != port_text.data() + port_text.size() || value > 65535) {
      return platform::Unexpected(std::string("invalid port number"));
    }
    // For https, 443 is dropped and 8443 is stored. A scheme without a known default stores any
    // port given.
    if (default_port(url.scheme) != static_cast<std::uint16_t>(value)) url.port = static_cast<std::uint16_t>(value);
  }
  // The fragment is cut off before the query is sought because it may hold a "?": in "/p#a?b" the
  // fragment is "a?b" and there is no query.
  std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  url.path = remove_dot_segments(rest.empty() ? std::string_view("/") : rest);
  return url;
}

// Keeps the base's scheme, userinfo, host and port, but never its query or fragment. A path
// without a leading "/" replaces what follows the base's last slash: "token" joined to "/v1/auth"
// gives "/v1/token", joined to "/v1/auth/" it gives "/v1/auth/token".
platform::Expected<Url, std::string> join_url(const Url& base, std::string_view relative) {
  Url url = base;
  url.query.reset();
  url.fragment.reset();
  std::string_view path = relative;
  std::size_t question = path.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(path.substr(question + 1));
    path = path.substr(0, question);
  }
  if (!path.empty() && path.front() == '/') {
    url.path = remove_dot_segments(path);
  } else {
    std::string directory = base.path.substr(0, base.path.rfind('/') + 1);
    url.path = remove_dot_segments(directory + std::string(path));
  }
  return url;
}

bool is_loopback_host(std::string_view host) {
  if (platform::ascii_iequals(host, "localhost")) return true;
  if (host == "[::1]" || host == "::1") return true;
  // 127.x.x.x: four decimal octets, the first 127.
  int parts = 0;
  std::size_t pos = 0;
  unsigned first = 0;
  // The inclusive bound makes a trailing dot produce an empty part, so "127.0.0." is refused. The
  // count is checked after the loop, which rules out "127.1" and five-part texts.
  while (pos <= host.size()) {
    std::size_t dot = host.find('.', pos);
    std::string_view part = host.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || value > 255) return false;
    if (parts == 0) first = value;
    ++parts;
    if (dot == std::string_view::npos) break;
    pos = dot + 1;
  }
  return parts == 4 && first == 127;
}

// An https Url with no port matches one whose port is set to 443. Userinfo, path, query and
// fragment play no part.
bool same_origin(const Url& a, const Url& b) {
  auto port_of = [](const Url& url) { return url.port ? url.port : default_port(url.scheme); };
  return a.scheme == b.scheme && a.host == b.host && port_of(a) == port_of(b);
}

}  // namespace zib::kelmor::domain
