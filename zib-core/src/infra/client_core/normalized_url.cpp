/*
 * Turns URL text into a `NormalizedUrl` whose parts can be compared, printed and joined.
 * `parse_normalized_url` repairs the text, hands it to `parse_url`, and then splits and normalises
 * the parsed parts. `join_url` starts from such a result and sends the new path through the same
 * dot-segment step, so joined and parsed paths follow one rule. `same_origin` fills in default
 * ports again, because normalising drops them.
 */
#include "infra/client_core/normalized_url.hpp"

#include <vector>

#include "platform/text/ascii_case.hpp"

namespace zib::infra {
namespace {

// The cast keeps bytes of 0x80 and above, which are negative where `char` is signed, from being
// taken for control characters and trimmed out of UTF-8 text.
bool is_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trim_controls_and_spaces(std::string_view text) {
  while (!text.empty() && is_control_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_control_or_space(text.back())) text.remove_suffix(1);
  return text;
}

// "http:host", "http:/host" and "http:\\host" written as "http://host" for
// the schemes with a default port; any other text as it is.
std::string with_authority_slashes(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::string(text);
  const std::string scheme = platform::ascii_lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  // Requiring a known scheme keeps "localhost:8080" intact, since "localhost" has no default port.
  // Text that already has "//" is also left alone.
  if (!default_port(scheme) || rest.starts_with("//")) return std::string(text);
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  return std::string(text.substr(0, colon)) + "://" + std::string(rest);
}

// "%2e" is an encoded dot; it is matched in either case so that an encoded segment cannot stay in
// the path unresolved.
bool is_dot(std::string_view segment) {
  return segment == "." || platform::ascii_lower(segment) == "%2e";
}

bool is_dot_dot(std::string_view segment) {
  const std::string lower = platform::ascii_lower(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// `path` (beginning with "/") with its "." and ".." segments resolved.
std::string remove_dot_segments(std::string_view path) {
  // The views in `out` point into `path`, which must outlive the loop and the joining below.
  // `path` must hold at least its leading slash, as scanning starts at index 1.
  std::vector<std::string_view> out;
  bool trailing_slash = false;
  std::size_t pos = 1;
  while (true) {
    const std::size_t next = path.find('/', pos);
    const bool last = next == std::string_view::npos;
    const std::string_view segment = path.substr(pos, last ? std::string_view::npos : next - pos);
    if (is_dot(segment)) {
      // A dot segment at the very end names a directory, so the result keeps a final slash:
      // "/a/b/.." becomes "/a/", while "/a/../b" becomes "/b".
      trailing_slash = last;
    } else if (is_dot_dot(segment)) {
      // A ".." at the root has nothing to remove and is dropped, so "/../a" becomes "/a".
      if (!out.empty()) out.pop_back();
      trailing_slash = last;
    } else {
      // Empty segments are kept, which preserves both "//" inside a path and a final slash: "/a/"
      // is stored as "a" and "".
      out.push_back(segment);
      trailing_slash = false;
    }
    if (last) break;
    pos = next + 1;
  }
  std::string result;
  for (const std::string_view segment : out) result += "/" + std::string(segment);
  if (trailing_slash || result.empty()) result += "/";
  return result;
}

// "%" is refused, so a percent-encoded host fails instead of being decoded. Colons and brackets
// pass, as IPv6 hosts need them, and so do non-ASCII bytes.
bool valid_host(std::string_view host) {
  for (const unsigned char c : host) {
    if (c <= 0x20 || c == '#' || c == '/' || c == '?' || c == '@' || c == '\\' || c == '%' || c == '<' ||
        c == '>' || c == '^' || c == '|' || c == 0x7F) {
      return false;
    }
  }
  return true;
}

std::optional<std::uint16_t> effective_port(const NormalizedUrl& url) {
  return url.port ? url.port : default_port(url.scheme);
}

}  // namespace

// The comparison is exact, so the scheme must already be lower case. The schemes listed here are
// also the ones whose missing slashes `with_authority_slashes` restores.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::string NormalizedUrl::authority() const { return port ? host + ":" + std::to_string(*port) : host; }

std::string NormalizedUrl::to_string() const {
  std::string out = scheme + "://";
  // A password without a user name is still written, as ":password@".
  if (!username.empty() || !password.empty()) {
    out += username;
    if (!password.empty()) out += ":" + password;
    out += "@";
  }
  out += authority();
  out += path;
  // A query that is present but empty still prints its "?", so "/a?" and "/a" stay different.
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

namespace {

// The normalising step over a parsed URL. Fails on a host that holds a
// character no host may hold.
platform::Expected<NormalizedUrl, std::string> normalize_url(const ParsedUrl& parsed) {
  if (!valid_host(parsed.host)) return platform::Unexpected(std::string("invalid host"));
  NormalizedUrl url;
  url.scheme = parsed.scheme;
  url.host = parsed.host;
  // Only the first colon separates: "user:a:b" gives the password "a:b", and without a colon
  // everything is the user name.
  const std::size_t colon = parsed.userinfo.find(':');
  url.username = parsed.userinfo.substr(0, colon);
  if (colon != std::string::npos) url.password = parsed.userinfo.substr(colon + 1);
  if (parsed.port) {
    // `std::stoul` throws when there are no digits and the cast keeps just 16 bits, so the port
    // must arrive here as a number no greater than 65535.
    const auto value = static_cast<std::uint16_t>(std::stoul(*parsed.port));
    if (default_port(url.scheme) != value) url.port = value;
  }
  std::string_view rest = parsed.rest;
  // The fragment is cut off before the query is looked for, because a "?" after "#" belongs to the
  // fragment: "/a#b?c" has no query.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  url.path = remove_dot_segments(rest.empty() ? std::string_view("/") : rest);
  return url;
}

}  // namespace

platform::Expected<NormalizedUrl, std::string> parse_normalized_url(std::string_view text) {
  auto parsed = parse_url(with_authority_slashes(trim_controls_and_spaces(text)));
  if (!parsed) return platform::Unexpected(std::move(parsed.error()));
  return normalize_url(*parsed);
}

// Scheme, user information, host and port always come from `base`; its query and fragment are
// dropped. With base path "/a/b", "c?d=1" gives path "/a/c" and query "d=1", and "/c" gives "/c".
platform::Expected<NormalizedUrl, std::string> join_url(const NormalizedUrl& base, std::string_view relative) {
  NormalizedUrl url = base;
  url.query.reset();
  url.fragment.reset();
  std::string_view path = relative;
  if (const std::size_t question = path.find('?'); question != std::string_view::npos) {
    url.query = std::string(path.substr(question + 1));
    path = path.substr(0, question);
  }
  if (path.starts_with('/')) {
    url.path = remove_dot_segments(path);
  } else {
    // Keeps the base path up to and including its last slash, so a base of "/a/b/" keeps "b" while
    // "/a/b" loses it.
    const std::string directory = base.path.substr(0, base.path.rfind('/') + 1);
    url.path = remove_dot_segments(directory + std::string(path));
  }
  return url;
}

bool same_origin(const NormalizedUrl& a, const NormalizedUrl& b) {
  // Comparing effective ports makes an absent port equal to an explicitly set default, such as 443
  // for https.
  return a.scheme == b.scheme && a.host == b.host && effective_port(a) == effective_port(b);
}

}  // namespace zib::infra
